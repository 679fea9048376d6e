// quibbet_stress's command line: what each option takes, what it refuses
// and in which words, and the defaults that follow from the mode.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stress/setup/options.hpp"

namespace quibbet::stress {
namespace {

// parse() of "quibbet_stress ARGS...": its one line, and the options.
std::string parsed(std::vector<std::string> args, options& o) {
    args.insert(args.begin(), "quibbet_stress");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse(static_cast<int>(args.size()), argv.data(), o);
}

TEST(Options, TheDefaultsFollowTheMode) {
    options o;
    EXPECT_EQ(parsed({}, o), "");
    EXPECT_EQ(o.cases, 1000);
    EXPECT_EQ(o.max_n, 10);
    EXPECT_EQ(o.timeout, 2);
    EXPECT_EQ(o.save, "stress-finding");
    EXPECT_TRUE(o.shrink);
    EXPECT_TRUE(o.keep);
    EXPECT_FALSE(o.seeded);

    options large;
    EXPECT_EQ(parsed({"--large"}, large), "");
    EXPECT_EQ(large.max_n, 99999);
    EXPECT_EQ(large.slow, 10);
    options given;
    EXPECT_EQ(parsed({"--large", "--max-n", "500"}, given), "");
    EXPECT_EQ(given.max_n, 500);
}

TEST(Options, ValuesAreTakenInBothForms) {
    options o;
    EXPECT_EQ(parsed({"--seed=18446744073709551615", "--cases", "7", "--fast=./a b", "--jobs", "3", "--timeout", "0.5",
                      "--no-shrink", "--gen=./g", "--memory=64", "--no-save"},
                     o),
              "");
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 18446744073709551615ULL);
    EXPECT_EQ(o.cases, 7);
    EXPECT_EQ(o.fast, "./a b");
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.timeout, 0.5);
    EXPECT_FALSE(o.shrink);
    EXPECT_EQ(o.gen, "./g");
    options given;
    EXPECT_EQ(parsed({"--file", "x.in"}, given), "");
    EXPECT_EQ(given.file, "x.in");
    EXPECT_EQ(o.memory, 64);
    EXPECT_FALSE(o.keep);
}

TEST(Options, EachBadLineIsRefusedInItsOwnWords) {
    const struct {
        std::vector<std::string> args;
        const char* said;
    } rows[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--cases"}, "option '--cases' needs a value"},
        {{"--file", ""}, "option '--file' needs a value"},
        {{"--file="}, "option '--file' needs a value"},
        {{"--save="}, "option '--save' needs a value"},
        {{"--fast", ""}, "option '--fast' needs a value"},
        {{"--cases", "0"}, "option '--cases': '0' is not a number of cases from 1"},
        {{"--cases", "12x"}, "option '--cases': '12x' is not a number of cases from 1"},
        {{"--cases", " 5"}, "option '--cases': ' 5' is not a number of cases from 1"},
        {{"--max-n", "100000"}, "option '--max-n': '100000' is not a number of positions from 0 to 99999"},
        {{"--jobs", "1025"}, "option '--jobs': '1025' is not a number of jobs from 1 to 1024"},
        {{"--seed", "-1"}, "option '--seed': '-1' is not a seed from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"},
         "option '--seed': '18446744073709551616' is not a seed from 0 to 18446744073709551615"},
        {{"--timeout", "nan"}, "option '--timeout': 'nan' is not a positive number of seconds"},
        {{"--seconds", "0"}, "option '--seconds': '0' is not a positive number of seconds"},
        {{"--large", "--slow", "1"}, "option '--slow': '1' is not a factor above 1"},
        {{"--gen", "./g", "--file", "x.in"}, "options '--gen' and '--file' both give the files: give one"},
        {{"--gen="}, "option '--gen' needs a value"},
        {{"--save-tests", "t", "--no-save"},
         "options '--save-tests' and '--no-save' say opposite things: the tests are the saved findings"},
        {{"--save", "d", "--no-save"}, "options '--save' and '--no-save' say opposite things: give one"},
        {{"--reference", "./r"}, "option '--reference' is for --large; the default mode has --brute"},
        {{"--slow", "5"}, "option '--slow' is for --large; the default mode has --timeout"},
        {{"--large", "--brute", "./b"}, "option '--brute' is for the default mode; --large has --reference"},
        {{"my.in"}, "unexpected argument 'my.in': the options take no file names but after --file"},
        // The grammar of getopt_long, in this program's words.
        {{"--s", "1"}, "ambiguous option '--s': --seconds, --seed, --save, --save-tests or --slow"},
        {{"--no-s"}, "ambiguous option '--no-s': --no-save or --no-shrink"},
        {{"--sa=d"}, "ambiguous option '--sa': --save or --save-tests"},
        {{"--cas", "0"}, "option '--cases': '0' is not a number of cases from 1"},
        {{"--cas"}, "option '--cases' needs a value"},
        {{"--fi="}, "option '--file' needs a value"},
        {{"--large=1"}, "option '--large' takes no value"},
        {{"--help=x"}, "option '--help' takes no value"},
        {{"--seedy", "1"}, "unknown option '--seedy'"},
        {{"--frob=1"}, "unknown option '--frob=1'"},
        {{"--=1"}, "unknown option '--=1'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-xy"}, "unknown option '-xy'"},
        {{"--", "--cases", "7"}, "unexpected argument '--cases': the options take no file names but after --file"},
        {{"--seed", "1", "--", "my.in"},
         "unexpected argument 'my.in': the options take no file names but after --file"},
        {{"--", "--"}, "unexpected argument '--': the options take no file names but after --file"},
        {{"-"}, "unexpected argument '-': the options take no file names but after --file"},
        // A word is refused once the line is read: a bad option after it first.
        {{"my.in", "--bogus"}, "unknown option '--bogus'"},
        {{"my.in", "--", "x.in"}, "unexpected argument 'my.in': the options take no file names but after --file"},
    };
    for (const auto& row : rows) {
        options o;
        EXPECT_EQ(parsed(row.args, o), row.said) << row.args[0];
    }
}

TEST(Options, LongOptionsByAbbreviationAndDoubleDash) {
    options o;
    EXPECT_EQ(parsed({"--see", "1", "--ca=7", "--no-sh", "--save-", "t", "--fa", "./f", "--fi", "x.in", "--"}, o), "");
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 1U);
    EXPECT_EQ(o.cases, 7);
    EXPECT_FALSE(o.shrink);
    EXPECT_EQ(o.save_tests, "t");
    EXPECT_EQ(o.fast, "./f");
    EXPECT_EQ(o.file, "x.in");
    // An exact name is no abbreviation of a longer one.
    options exact;
    EXPECT_EQ(parsed({"--save", "d"}, exact), "");
    EXPECT_EQ(exact.save, "d");
    EXPECT_TRUE(exact.save_tests.empty());
    // A value is the next word, whatever it looks like; the last one given counts.
    options next;
    EXPECT_EQ(parsed({"--fast", "--", "--cases", "3", "--cases", "4"}, next), "");
    EXPECT_EQ(next.fast, "--");
    EXPECT_EQ(next.cases, 4);
    options help, version;
    EXPECT_EQ(parsed({"--h"}, help), "");
    EXPECT_TRUE(help.help);
    EXPECT_EQ(parsed({"--vers", "--bogus"}, version), "");
    EXPECT_TRUE(version.version);
    options after;
    EXPECT_EQ(parsed({"--", "--help"}, after),
              "unexpected argument '--help': the options take no file names but after --file");
    EXPECT_FALSE(after.help);
}

// Read twice, a line gives the same: the reading starts afresh, and moves
// no word of the caller's argv, even after a word that is no option or
// a reading ended half-way.
TEST(Options, EveryReadingStartsAfresh) {
    std::vector<std::string> args = {"quibbet_stress", "my.in", "--seed", "5", "--", "x"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::vector<char*> before = argv;
    for (int k = 0; k < 3; ++k) {
        options o;
        EXPECT_EQ(parse(static_cast<int>(args.size()), argv.data(), o),
                  "unexpected argument 'my.in': the options take no file names but after --file");
        EXPECT_EQ(o.seed, 5U);
        EXPECT_EQ(argv, before);
        options ended;
        EXPECT_EQ(parsed({"--cases", "3", "--help", "--seed"}, ended), "");
        options bad;
        EXPECT_EQ(parsed({"-xy"}, bad), "unknown option '-xy'");
    }
}

TEST(Options, HelpAndVersionEndTheReading) {
    options o;
    EXPECT_EQ(parsed({"--help", "--frobnicate"}, o), "");
    EXPECT_TRUE(o.help);
    options v;
    EXPECT_EQ(parsed({"--seed", "1", "--version", "--cases"}, v), "");
    EXPECT_TRUE(v.version);
    options late;
    EXPECT_EQ(parsed({"--frobnicate", "--help"}, late), "unknown option '--frobnicate'");
}

// An option's entry, in --help or in the manual: the option with its
// value's name ("--fast PROGRAM"), and its text.
struct entry {
    std::string option, text;
};

// The entries of --help, as GNU tools lay them out: the option from the
// third column, its text from the twentieth (on the next line where the
// option is too long for its column), every line within 79 characters.
// Where a line breaks that layout, `wrong` says which.
std::vector<entry> help_entries(const std::string& help, std::string& wrong) {
    constexpr std::size_t column = 19;
    std::vector<entry> found;
    std::istringstream lines(help);
    std::string line;
    bool in_options = false;
    while (std::getline(lines, line)) {
        if (line.size() > 79) wrong += "too long: '" + line + "'\n";
        if (line.rfind("  --", 0) == 0) {
            in_options = true;
            const std::size_t end = line.find("  ", 2);
            found.push_back({line.substr(2, end == std::string::npos ? std::string::npos : end - 2), ""});
            if (end == std::string::npos) continue;  // its text on the next line
            if (line.find_first_not_of(' ', end) != column)
                wrong += "text not in column " + std::to_string(column + 1) + ": '" + line + "'\n";
            found.back().text = line.substr(line.find_first_not_of(' ', end));
        } else if (in_options && line.empty()) {
            break;
        } else if (in_options) {
            if (line.find_first_not_of(' ') != column)
                wrong += "text not in column " + std::to_string(column + 1) + ": '" + line + "'\n";
            std::string& text = found.back().text;
            text += (text.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
        }
    }
    return found;
}

// A line of the manual's source as it reads: a macro's words joined (with
// no space between them where the macro alternates fonts, as .BI and .IR
// do), its escapes as the characters they print.
std::string as_read(const std::string& line) {
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const std::size_t space = line.find(' ');
        const std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        const bool alternating = macro.size() == 2 && macro != "SH" && macro != "TP" && macro != "PP";
        std::vector<std::string> words;
        for (std::size_t at = space; at != std::string::npos && at < line.size();) {
            at = line.find_first_not_of(' ', at);
            if (at == std::string::npos) break;
            std::size_t end;
            if (line[at] == '"') {
                end = line.find('"', at + 1);
                words.push_back(line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
                at = end == std::string::npos ? end : end + 1;
            } else {
                end = line.find(' ', at);
                words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
                at = end;
            }
        }
        text.clear();
        for (const std::string& w : words) text += (text.empty() || alternating ? "" : " ") + w;
    }
    const struct {
        const char* escape;
        const char* reads;
    } escapes[] = {{"\\-", "-"}, {"\\(dq", "\""}, {"\\&", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fB", ""}};
    for (const auto& e : escapes)
        for (std::size_t at = text.find(e.escape); at != std::string::npos; at = text.find(e.escape, at))
            text.replace(at, std::string(e.escape).size(), e.reads);
    return text;
}

// The entries of the manual's OPTIONS: each .TP, its tag, its text.
std::vector<entry> manual_entries(std::istream& page) {
    std::vector<entry> found;
    std::string line;
    bool in_options = false, tag = false;
    while (std::getline(page, line)) {
        if (line.rfind(".SH", 0) == 0) {
            if (in_options) break;
            in_options = line == ".SH OPTIONS";
        } else if (in_options && line == ".TP") {
            tag = true;
        } else if (in_options && tag) {
            found.push_back({as_read(line), ""});
            tag = false;
        } else if (in_options && !found.empty()) {
            const std::string text = as_read(line);
            if (!text.empty()) found.back().text += (found.back().text.empty() ? "" : " ") + text;
        }
    }
    return found;
}

// The facts of a text that a summary of it must not change: its numbers,
// its file names (7.in, N.out) and the options it names.
std::set<std::string> facts(const std::string& text) {
    std::set<std::string> found;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        while (!w.empty() && (w.front() == '(' || w.front() == '"')) w.erase(0, 1);
        while (!w.empty() && std::string(",;:).\"").find(w.back()) != std::string::npos) w.pop_back();
        bool digit = false;
        for (const char c : w) digit = digit || std::isdigit(static_cast<unsigned char>(c));
        if (digit || w.find('.') != std::string::npos || w.rfind("--", 0) == 0) found.insert(w);
    }
    return found;
}

// --help has an entry for each option of the manual, in its order, with
// the same value's name; each whole (its parentheses closed, every number,
// file name and option in it one the manual's entry has too) and laid out
// as GNU tools lay theirs out.
TEST(Options, HelpHasTheManualsEntriesWholeAndAligned) {
    std::string wrong;
    const std::vector<entry> help = help_entries(usage, wrong);
    EXPECT_EQ(wrong, "");
    std::ifstream page(QUIBBET_STRESS_MANUAL);
    ASSERT_TRUE(page) << "cannot read " << QUIBBET_STRESS_MANUAL;
    const std::vector<entry> manual = manual_entries(page);
    ASSERT_FALSE(manual.empty());
    std::vector<std::string> help_options, manual_options;
    for (const entry& e : help) help_options.push_back(e.option);
    for (const entry& e : manual) manual_options.push_back(e.option);
    ASSERT_EQ(help_options, manual_options);
    for (std::size_t k = 0; k < help.size(); ++k) {
        const entry& e = help[k];
        EXPECT_FALSE(e.text.empty()) << e.option;
        int open = 0;
        for (const char c : e.text) {
            open += c == '(' ? 1 : c == ')' ? -1 : 0;
            EXPECT_GE(open, 0) << e.option << ": " << e.text;
        }
        EXPECT_EQ(open, 0) << e.option << ": " << e.text;
        const std::set<std::string> said = facts(manual[k].text);
        for (const std::string& fact : facts(e.text))
            EXPECT_EQ(said.count(fact), 1u)
                << e.option << ": '" << fact << "' is not in the manual's entry: " << manual[k].text;
        // And it is an option this program takes, with a value where it says so.
        std::vector<std::string> args = {e.option.substr(0, e.option.find(' '))};
        if (e.option.find(' ') != std::string::npos) args.push_back("1");
        options o;
        const std::string said_of_it = parsed(args, o);
        EXPECT_EQ(said_of_it.find("unknown option"), std::string::npos) << e.option;
        EXPECT_EQ(said_of_it.find("takes no value"), std::string::npos) << e.option;
        EXPECT_EQ(said_of_it.find("needs a value"), std::string::npos) << e.option;
    }
}

}  // namespace
}  // namespace quibbet::stress
