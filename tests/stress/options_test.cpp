// quibbet_stress's command line: what each option takes, what it refuses
// and in which words, and the defaults that follow from the mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stress/options.hpp"

namespace quibbet::stress {
namespace {

// parse() of "quibbet_stress ARGS...": its one line, and the options.
std::string parsed(std::vector<std::string> args, options& o) {
    // The program's name takes index 0, as in main. It goes in before any pointer is taken, since
    // an insertion may move the strings and leave the pointers dangling.
    args.insert(args.begin(), "quibbet_stress");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // A null pointer ends argv as it does for main; the count passed on is that of args, which
    // leaves it out.
    argv.push_back(nullptr);
    return parse(static_cast<int>(args.size()), argv.data(), o);
}

// An empty string from parse means that the line was taken; the defaults are then read from the
// options it filled in.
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
    // The mode alone moves this from 10 to 99999, the most that --max-n takes.
    EXPECT_EQ(large.max_n, 99999);
    EXPECT_EQ(large.slow, 10);
    options given;
    // The mode's own default must not overwrite a value given on the line.
    EXPECT_EQ(parsed({"--large", "--max-n", "500"}, given), "");
    EXPECT_EQ(given.max_n, 500);
}

TEST(Options, ValuesAreTakenInBothForms) {
    options o;
    // The seed is 2^64 - 1, the largest that 64 unsigned bits hold. "--fast=./a b" is one word of
    // argv, so its blank belongs to the value.
    EXPECT_EQ(parsed({"--seed=18446744073709551615", "--cases", "7", "--fast=./a b", "--jobs", "3", "--timeout", "0.5",
                      "--no-shrink", "--gen=./g", "--memory=64", "--no-save"},
                     o),
              "");
    // That a seed was given needs a flag of its own, since 0 is a seed too and the value alone
    // could not tell.
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 18446744073709551615ULL);
    EXPECT_EQ(o.cases, 7);
    EXPECT_EQ(o.fast, "./a b");
    EXPECT_EQ(o.jobs, 3);
    // 0.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(o.timeout, 0.5);
    EXPECT_FALSE(o.shrink);
    EXPECT_EQ(o.gen, "./g");
    // The file gets options of its own because --gen, given above, and --file refuse each other on
    // one line.
    options given;
    EXPECT_EQ(parsed({"--file", "x.in"}, given), "");
    EXPECT_EQ(given.file, "x.in");
    EXPECT_EQ(o.memory, 64);
    EXPECT_FALSE(o.keep);
}

// A number must fill its whole word, so "12x" and " 5" are refused, and a seed may not wrap:
// neither -1 nor 2^64 passes. A shortened name is reported in full, "--cas" as '--cases', while an
// ambiguous one is reported as typed with all its candidates. Each row should have one fault only,
// or two where their order is the point: "--slow 1" comes with --large because the default mode
// would refuse the option itself.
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
        // Fresh options for each row, so that a mode or a value left by one line cannot change
        // what the next is refused for.
        options o;
        // The first argument labels a failure, so a row needs at least one.
        EXPECT_EQ(parsed(row.args, o), row.said) << row.args[0];
    }
}

TEST(Options, LongOptionsByAbbreviationAndDoubleDash) {
    options o;
    // Each name is cut to where one option is left: "--see" rules out --seconds, "--no-sh" rules
    // out --no-save, and "--save-" can only be --save-tests. The "--" at the end has no word after
    // it and is taken.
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
    // --save is also the start of --save-tests, yet it must not count as ambiguous; the check on
    // save_tests shows that the value did not go there.
    EXPECT_EQ(parsed({"--save", "d"}, exact), "");
    EXPECT_EQ(exact.save, "d");
    EXPECT_TRUE(exact.save_tests.empty());
    // A value is the next word, whatever it looks like; the last one given counts.
    options next;
    // Here "--" is the value of --fast and does not end the options, so both --cases after it are
    // still read and the 4 replaces the 3.
    EXPECT_EQ(parsed({"--fast", "--", "--cases", "3", "--cases", "4"}, next), "");
    EXPECT_EQ(next.fast, "--");
    EXPECT_EQ(next.cases, 4);
    options help, version;
    EXPECT_EQ(parsed({"--h"}, help), "");
    EXPECT_TRUE(help.help);
    // --bogus would be refused if it were read: the version ends the reading before it, by a
    // shortened name too.
    EXPECT_EQ(parsed({"--vers", "--bogus"}, version), "");
    EXPECT_TRUE(version.version);
    options after;
    EXPECT_EQ(parsed({"--", "--help"}, after),
              "unexpected argument '--help': the options take no file names but after --file");
    // After "--" even --help is a plain word, so it is refused as one and must not set the flag.
    EXPECT_FALSE(after.help);
}

// Read twice, a line gives the same: the reading starts afresh, and moves
// no word of the caller's argv, even after a word that is no option or
// a reading ended half-way.
TEST(Options, EveryReadingStartsAfresh) {
    // The argv is built here and not by parsed(), which makes a new one at each call: the same
    // array has to go through every round.
    std::vector<std::string> args = {"quibbet_stress", "my.in", "--seed", "5", "--", "x"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // This copies the pointers, so the comparison below finds a word that was moved, as
    // getopt_long may do when it permutes argv.
    const std::vector<char*> before = argv;
    for (int k = 0; k < 3; ++k) {
        options o;
        EXPECT_EQ(parse(static_cast<int>(args.size()), argv.data(), o),
                  "unexpected argument 'my.in': the options take no file names but after --file");
        // The seed comes after the refused word and is still stored, since plain words are refused
        // only once the line is read.
        EXPECT_EQ(o.seed, 5U);
        EXPECT_EQ(argv, before);
        options ended;
        // The reading stops at --help, before the --seed that lacks its value. A position kept
        // from here would upset the next round.
        EXPECT_EQ(parsed({"--cases", "3", "--help", "--seed"}, ended), "");
        options bad;
        // A reader in the manner of getopt keeps its place inside a word of joined letters; one
        // left over from "-xy" would show in the next round.
        EXPECT_EQ(parsed({"-xy"}, bad), "unknown option '-xy'");
    }
}

TEST(Options, HelpAndVersionEndTheReading) {
    options o;
    EXPECT_EQ(parsed({"--help", "--frobnicate"}, o), "");
    EXPECT_TRUE(o.help);
    options v;
    // --cases has no value here, which would be refused if the reading went past --version.
    EXPECT_EQ(parsed({"--seed", "1", "--version", "--cases"}, v), "");
    EXPECT_TRUE(v.version);
    options late;
    // The other way round the bad option is met first and ends the reading, so a later --help does
    // not rescue the line.
    EXPECT_EQ(parsed({"--frobnicate", "--help"}, late), "unknown option '--frobnicate'");
}

}  // namespace
}  // namespace quibbet::stress
