#include "stress/setup/options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <getopt.h>

#include "common/command_line.hpp"
#include "common/score.hpp"

namespace quibbet::stress {

static_assert(fast_positions == 99999 && brute_turns == 3, "the text below says 99999 positions and three turns");

// As GNU tools lay out --help: each option from the third column, its
// text from the twentieth, wrapped before the eightieth; an option too
// long for its column has its text start on the next line.
const char* const usage =
    "Usage: quibbet_stress [OPTION]...\n"
    "Check a fast solver against the brute-force one on many drawn score files\n"
    "(three turns each) and hand back the smallest file where they differ.\n"
    "\n"
    "  --fast PROGRAM   the solver under test, run with no arguments in an empty\n"
    "                   folder holding 7.in; it writes 7.out (default: the quibbet\n"
    "                   beside this program)\n"
    "  --brute PROGRAM  the reference, run the same way with 1.in; it prints its\n"
    "                   list (default: the quibbet_brute beside this program)\n"
    "  --cases N        stop after N files (default 1000)\n"
    "  --seconds S      stop after S seconds, shrinking included (default: no\n"
    "                   limit)\n"
    "  --seed S         draw from this seed (default: from the clock, and printed)\n"
    "  --max-n N        the largest number of positions drawn (default 10, and\n"
    "                   99999 with --large)\n"
    "  --jobs N         runs side by side (default: the number of processors)\n"
    "  --timeout S      end a run after S seconds of processor time, of all its\n"
    "                   processes (default 2)\n"
    "  --memory M       a process of a run may have M MiB resident, all of them\n"
    "                   four times that (default 256, or less so that the jobs\n"
    "                   fit in memory)\n"
    "  --save DIR       where a finding is written, and checked first on the next\n"
    "                   run (default stress-finding)\n"
    "  --no-save        neither check a saved finding first nor save one (the\n"
    "                   report's replay lines have it: a replay changes nothing)\n"
    "  --save-tests DIR\n"
    "                   write every kept finding into DIR as N.in and N.out, its\n"
    "                   score file and the reference's list\n"
    "  --file FILE      compare on FILE's first three turns instead\n"
    "  --gen PROGRAM    take each case's file from PROGRAM SEED CASE, which prints\n"
    "                   it (default: files drawn here)\n"
    "  --no-shrink      report the first finding as drawn\n"
    "  --large          large files instead (many turns, up to 99999 positions),\n"
    "                   checked against a fast reference, and timed\n"
    "  --reference PROGRAM\n"
    "                   with --large, the reference (default: the quibbet beside\n"
    "                   this program), run as the fast solver is\n"
    "  --slow F         with --large, a solver that takes more than F times the\n"
    "                   reference's processor time (and 0.5 s) is slow (default 10)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Solvers run contained where the system allows it: in namespaces and a root of\n"
    "their own (no process outside to see or signal, only their folder to write,\n"
    "no network), under a seccomp filter and Landlock; a line at the start says\n"
    "what is missing. How: docs/quibbet_stress.md in quibbet's source.\n"
    "\n"
    "Exit status: 0 no finding, 1 a finding (report on standard output, files in\n"
    "the save folder), 2 a bad option, a solver that cannot be run as given, a\n"
    "fault of the reference, or trouble (one line on standard error).\n" QUIBBET_MANUAL_LINE("quibbet_stress");

namespace {

bool whole(const char* s, long long lo, long long hi, long long& v) {
    if (*s == '\0' || *s == ' ' || *s == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long long x = std::strtoll(s, &end, 10);
    if (*end != '\0' || errno != 0 || x < lo || x > hi) return false;
    v = x;
    return true;
}

bool seconds(const char* s, double& v) {
    if (*s == '\0' || *s == ' ') return false;
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(s, &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(x) || x <= 0 || x > 1e6) return false;
    v = x;
    return true;
}

// The options, for getopt_long: each by a code of its own, above any
// character.
namespace code {
enum : int {
    fast = 256,
    brute,
    cases,
    seconds,
    seed,
    max_n,
    jobs,
    timeout,
    memory,
    save,
    no_save,
    save_tests,
    file,
    gen,
    no_shrink,
    large,
    reference,
    slow,
    help,
    version
};
}  // namespace code
const ::option table[] = {
    {"fast", required_argument, nullptr, code::fast},
    {"brute", required_argument, nullptr, code::brute},
    {"cases", required_argument, nullptr, code::cases},
    {"seconds", required_argument, nullptr, code::seconds},
    {"seed", required_argument, nullptr, code::seed},
    {"max-n", required_argument, nullptr, code::max_n},
    {"jobs", required_argument, nullptr, code::jobs},
    {"timeout", required_argument, nullptr, code::timeout},
    {"memory", required_argument, nullptr, code::memory},
    {"save", required_argument, nullptr, code::save},
    {"no-save", no_argument, nullptr, code::no_save},
    {"save-tests", required_argument, nullptr, code::save_tests},
    {"file", required_argument, nullptr, code::file},
    {"gen", required_argument, nullptr, code::gen},
    {"no-shrink", no_argument, nullptr, code::no_shrink},
    {"large", no_argument, nullptr, code::large},
    {"reference", required_argument, nullptr, code::reference},
    {"slow", required_argument, nullptr, code::slow},
    {"help", no_argument, nullptr, code::help},
    {"version", no_argument, nullptr, code::version},
    {nullptr, 0, nullptr, 0},
};

// The option of a code, or null.
const ::option* of(int c) {
    for (const ::option* t = table; t->name != nullptr; ++t)
        if (t->val == c) return t;
    return nullptr;
}

// The line for a word getopt_long refused: an option unknown, ambiguous
// (an abbreviation of two or more), given a value it takes none of, or
// without the value it needs. `word` is the whole word, `c` getopt's
// optopt: the option's code, a short option's character, or 0 for a long
// option it could not name.
std::string refused(const char* word, int c) {
    if (const ::option* t = of(c); t != nullptr)
        return "option '--" + std::string(t->name) +
               (t->has_arg == no_argument ? "' takes no value" : "' needs a value");
    if (c == 0 && word[0] == '-' && word[1] == '-') {
        const std::string given(word + 2, std::strcspn(word + 2, "="));
        std::string which;
        int many = 0;
        for (const ::option* t = table; t->name != nullptr && !given.empty(); ++t)
            if (std::strncmp(t->name, given.c_str(), given.size()) == 0)
                ++many, which += (which.empty() ? "--" : ", --") + std::string(t->name);
        if (many > 1) {
            const std::size_t last = which.rfind(", ");
            return "ambiguous option '--" + given + "': " + which.replace(last, 2, " or ");
        }
    }
    return "unknown option '" + std::string(word) + "'";
}

bool unsigned64(const char* s, std::uint64_t& v) {
    if (*s < '0' || *s > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long x = std::strtoull(s, &end, 10);
    if (*end != '\0' || errno != 0) return false;
    v = x;
    return true;
}

// Sets the option of code c where it takes no value (--help and --version
// aside): true, or false for any other.
bool set_flag(int c, options& o) {
    switch (c) {
        case code::no_shrink: o.shrink = false; return true;
        case code::no_save: o.keep = false; return true;
        case code::large: o.large = true; return true;
        default: return false;
    }
}

// Where the option of code c keeps its value, where it is a text (--save
// also notes that it was given); null for any other.
std::string* text_of(int c, options& o) {
    switch (c) {
        case code::fast: return &o.fast;
        case code::brute: return &o.brute;
        case code::save: o.save_given = true; return &o.save;
        case code::save_tests: return &o.save_tests;
        case code::file: return &o.file;
        case code::gen: return &o.gen;
        case code::reference: return &o.reference;
        default: return nullptr;
    }
}

// Sets the option of code c, a number, named `name`, to `v`: an empty
// string, or the line that says what is wrong with it.
std::string set_number(int c, const std::string& name, const char* v, options& o) {
    long long x = 0;
    std::string bad = "option '" + name;
    bad += "': '" + std::string(v);
    bad += "' is not ";
    switch (c) {
        case code::cases:
            if (!whole(v, 1, 1000000000000LL, x)) return bad + "a number of cases from 1";
            o.cases = x;
            break;
        case code::max_n:
            if (!whole(v, 0, fast_positions, x))
                return bad + "a number of positions from 0 to " + std::to_string(fast_positions);
            o.max_n = static_cast<int>(x);
            o.max_n_given = true;
            break;
        case code::memory:
            if (!whole(v, 1, 1LL << 30, x)) return bad + "a number of MiB from 1";
            o.memory = x;
            break;
        case code::jobs:
            if (!whole(v, 1, 1024, x)) return bad + "a number of jobs from 1 to 1024";
            o.jobs = static_cast<int>(x);
            break;
        case code::seconds:
            if (!seconds(v, o.seconds)) return bad + "a positive number of seconds";
            break;
        case code::timeout:
            if (!seconds(v, o.timeout)) return bad + "a positive number of seconds";
            break;
        case code::slow:
            if (!seconds(v, o.slow) || o.slow <= 1) return bad + "a factor above 1";
            o.slow_given = true;
            break;
        case code::seed:
            if (!unsigned64(v, o.seed)) return bad + "a seed from 0 to 18446744073709551615";
            o.seeded = true;
            break;
        default: break;
    }
    return {};
}

// Sets the option `t` (not --help or --version), its value in optarg where
// it takes one: an empty string, or the line that says what is wrong.
std::string set_option(const ::option& t, options& o) {
    if (set_flag(t.val, o)) return {};
    const std::string name = "--" + std::string(t.name), value = optarg;
    if (std::string* text = text_of(t.val, o); text != nullptr) {
        if (value.empty()) return "option '" + name + "' needs a value";
        *text = value;
        return {};
    }
    return set_number(t.val, name, optarg, o);
}

// The line for options that cannot go together, or for one the mode
// takes none of; an empty string where they can.
std::string at_odds(const options& o) {
    if (!o.large && !o.reference.empty()) return "option '--reference' is for --large; the default mode has --brute";
    if (!o.large && o.slow_given) return "option '--slow' is for --large; the default mode has --timeout";
    if (!o.gen.empty() && !o.file.empty()) return "options '--gen' and '--file' both give the files: give one";
    if (!o.keep && !o.save_tests.empty())
        return "options '--save-tests' and '--no-save' say opposite things: the tests are the saved findings";
    if (!o.keep && o.save_given) return "options '--save' and '--no-save' say opposite things: give one";
    if (o.large && !o.brute.empty()) return "option '--brute' is for the default mode; --large has --reference";
    return {};
}

}  // namespace

std::string parse(int argc, char** argv, options& o) {
    // As GNU tools read a command line, with getopt_long: the options in
    // order, each long option also by any prefix that names no other
    // (--see 7), its value in the next word or after '=', and -- the end of
    // the options; the first of --help and --version ends the reading (what
    // follows is ignored); a word that is no option is refused only once
    // the whole line is read. The '-' that starts the options string has
    // getopt_long hand back each such word where it stands (as code 1):
    // no word of argv is moved (main reads it twice; the tests keep
    // theirs), and POSIXLY_CORRECT changes nothing. Its ':', and opterr =
    // 0, have getopt_long print nothing: every line is this program's own.
    // optind = 0 starts getopt_long afresh, on glibc and on MinGW-w64 alike
    // (which sets optreset then), so that a line can be read again.
    opterr = 0;
    optind = 0;
    std::string stray;
    const auto unexpected = [&stray](const char* word) {
        if (stray.empty())
            stray = "unexpected argument '" + std::string(word) + "': the options take no file names but after --file";
    };
    for (;;) {
        // The word getopt_long reads now: no word is moved, and none is
        // left half read (a short option is refused), so it is this one.
        const int at = optind == 0 ? 1 : optind;
        const int c = ::getopt_long(argc, argv, "-:", table, nullptr);
        if (c == -1) break;
        if (c == 1) {
            unexpected(optarg);
            continue;
        }
        const ::option* t = of(c);
        if (t == nullptr) return refused(at < argc ? argv[at] : "", optopt);
        if (c == code::help || c == code::version) {
            (c == code::help ? o.help : o.version) = true;
            return {};
        }
        if (std::string what = set_option(*t, o); !what.empty()) return what;
    }
    // The words after --, if any: none is an option.
    if (optind < argc) unexpected(argv[optind]);
    if (o.large && !o.max_n_given) o.max_n = fast_positions;
    if (std::string what = at_odds(o); !what.empty()) return what;
    return stray;
}

}  // namespace quibbet::stress
