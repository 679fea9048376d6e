/*
 * Turns the command line into an options record and holds the help text. Each word is matched as a
 * bare flag, as an option with a value, or as a stray word; values go through three strict number
 * readers that write their result only when the whole text is good. Conflicts between options are
 * judged after the last word, so the order they were given in does not matter. An empty string
 * means success, and any other is the message for the user.
 */
#include "stress/options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/command_line.hpp"
#include "common/score.hpp"

namespace quibbet::stress {

// Both numbers are spelled out in the text, so changing either constant stops the build until the
// text is changed too.
static_assert(fast_positions == 99999 && brute_turns == 3, "the text below says 99999 positions and three turns");

// One literal, the manual line joined on at its end, so that macro has to expand to a string
// literal. Apart from the two numbers asserted above, nothing here ties the defaults and limits
// named in the text to the code: change them together.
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
    "  --save-tests DIR  write every kept finding into DIR as N.in and N.out, its\n"
    "                   score file and the reference's list\n"
    "  --file FILE      compare on FILE's first three turns instead\n"
    "  --gen PROGRAM    take each case's file from PROGRAM SEED CASE, which prints\n"
    "                   it (default: files drawn here)\n"
    "  --no-shrink      report the first finding as drawn\n"
    "  --large          large files instead (many turns, up to 99999 positions),\n"
    "                   checked against a fast reference, and timed\n"
    "  --reference PROGRAM  with --large, the reference (default: the quibbet\n"
    "                   beside this program), run as the fast solver is\n"
    "  --slow F         with --large, a solver that takes more than F times the\n"
    "                   reference's processor time (and 0.5 s) is slow (default 10)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Solvers run contained where the system allows it: in namespaces of their own\n"
    "(user namespaces: no process outside to see or signal, only their folder to\n"
    "write, no network) and confined by Landlock; a line at the start says what\n"
    "is missing. See CONTAINMENT in the manual.\n"
    "\n"
    "Exit status: 0 no finding, 1 a finding (report on standard output, files in\n"
    "the save folder), 2 a bad option or a fault of the brute-force solver.\n" QUIBBET_MANUAL_LINE("quibbet_stress");

namespace {

// Reads a whole decimal number from lo to hi. strtoll would skip a leading space and take a plus
// sign, so both are refused first; a minus sign is left to the range. "10k" fails because reading
// stops at the k, and a number too large for long long fails through errno, which is cleared
// beforehand because success does not reset it.
bool whole(const char* s, long long lo, long long hi, long long& v) {
    if (*s == '\0' || *s == ' ' || *s == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long long x = std::strtoll(s, &end, 10);
    if (*end != '\0' || errno != 0 || x < lo || x > hi) return false;
    v = x;
    return true;
}

// Reads a positive decimal up to a million, fractions and exponents included: "0.5" and "1e3" are
// good. strtod also accepts "inf" and "nan"; the finite test is needed for nan, which passes both
// comparisons. --slow uses this for its factor as well.
bool seconds(const char* s, double& v) {
    if (*s == '\0' || *s == ' ') return false;
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(s, &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(x) || x <= 0 || x > 1e6) return false;
    v = x;
    return true;
}

// The first character has to be a digit because strtoull accepts a minus sign and wraps: "-1"
// would become 18446744073709551615. No range is passed, as every 64-bit value is a good seed; one
// above that fails through errno.
bool unsigned64(const char* s, std::uint64_t& v) {
    if (*s < '0' || *s > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long x = std::strtoull(s, &end, 10);
    if (*end != '\0' || errno != 0) return false;
    v = x;
    return true;
}

}  // namespace

// Options are stored as they are read, so after an error o holds those that came before it, and a
// repeated option keeps its last value. "word --help" gives the help, while an unknown option
// before --help is still an error.
std::string parse(int argc, char** argv, options& o) {
    // As GNU tools read a command line: the options in order, the first of
    // --help and --version ending the reading (what follows is ignored); a
    // word that is no option is refused only once the whole line is read.
    std::string stray;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (arg == "--help") {
            o.help = true;
            return {};
        }
        if (arg == "--version") {
            o.version = true;
            return {};
        }
        // Flags are compared with the whole word, so "--no-shrink=x" does not match and ends as an
        // unknown option below.
        if (arg == "--no-shrink") {
            o.shrink = false;
            continue;
        }
        if (arg == "--no-save") {
            o.keep = false;
            continue;
        }
        if (arg == "--large") {
            o.large = true;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        // Split at the first equals sign only, so "--save=a=b" names the folder "a=b".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        static const char* const valued[] = {"--fast",  "--brute", "--cases",   "--seconds", "--seed",
                                             "--max-n", "--jobs",  "--timeout", "--save",    "--reference",
                                             "--slow",  "--file",  "--memory",  "--gen",     "--save-tests"};
        bool known = false;
        for (const char* v : valued) known = known || name == v;
        if (!known) {
            // A lone "-" is too short to be an option and counts as a stray word.
            if (arg.rfind('-', 0) == 0 && arg.size() > 1) return "unknown option '" + arg + "'";
            // Only the first stray word is kept, and reading goes on, so a later --help or a bad
            // option takes precedence over it.
            if (stray.empty())
                stray = "unexpected argument '" + arg + "': the options take no file names but after --file";
            continue;
        }
        if (!has_value) {
            if (k + 1 == argc) return "option '" + name + "' needs a value";
            // The next word is the value whatever it looks like: "--save --large" names a folder
            // "--large".
            value = argv[++k];
        }
        const char* v = value.c_str();
        long long x = 0;
        // The start of the message, built before the value is judged; each number option adds what
        // it wanted, as in "option '--jobs': '0' is not a number of jobs from 1 to 1024".
        std::string bad = "option '" + name;
        bad += "': '" + value;
        bad += "' is not ";
        if (name == "--fast")
            o.fast = value;
        else if (name == "--brute")
            o.brute = value;
        else if (name == "--save")
            o.save = value, o.save_given = true;
        else if (name == "--file")
            o.file = value;
        else if (name == "--gen")
            o.gen = value;
        else if (name == "--save-tests")
            o.save_tests = value;
        else if (name == "--reference")
            o.reference = value;
        else if (name == "--cases") {
            if (!whole(v, 1, 1000000000000LL, x)) return bad + "a number of cases from 1";
            o.cases = x;
        } else if (name == "--max-n") {
            if (!whole(v, 0, fast_positions, x))
                return bad + "a number of positions from 0 to " + std::to_string(fast_positions);
            // The range just checked makes the narrowing to int lossless; the same goes for
            // --jobs.
            o.max_n = static_cast<int>(x);
            o.max_n_given = true;
        } else if (name == "--memory") {
            if (!whole(v, 1, 1LL << 30, x)) return bad + "a number of MiB from 1";
            o.memory = x;
        } else if (name == "--jobs") {
            if (!whole(v, 1, 1024, x)) return bad + "a number of jobs from 1 to 1024";
            o.jobs = static_cast<int>(x);
        } else if (name == "--seconds") {
            if (!seconds(v, o.seconds)) return bad + "a positive number of seconds";
        } else if (name == "--timeout") {
            if (!seconds(v, o.timeout)) return bad + "a positive number of seconds";
        } else if (name == "--slow") {
            // A factor of exactly 1 is refused too, beyond what the reader itself rejects.
            if (!seconds(v, o.slow) || o.slow <= 1) return bad + "a factor above 1";
        } else if (name == "--seed") {
            if (!unsigned64(v, o.seed)) return bad + "a seed from 0 to 18446744073709551615";
            // Zero is a valid seed, so a flag records that one was given.
            o.seeded = true;
        }
        // Number options already refuse an empty value in their readers; these take any text, so
        // both "--save=" and an empty next word are caught here.
        if ((name == "--fast" || name == "--brute" || name == "--save" || name == "--file" || name == "--reference" ||
             name == "--gen" || name == "--save-tests") &&
            value.empty())
            return "option '" + name + "' needs a value";
    }
    // Done after the loop so that order is no matter: "--max-n 500 --large" keeps 500, while
    // --large alone raises the limit to 99999.
    if (o.large && !o.max_n_given) o.max_n = fast_positions;
    if (!o.large && !o.reference.empty()) return "option '--reference' is for --large; the default mode has --brute";
    if (!o.gen.empty() && !o.file.empty()) return "options '--gen' and '--file' both give the files: give one";
    if (!o.keep && !o.save_tests.empty())
        return "options '--save-tests' and '--no-save' say opposite things: the tests are the saved findings";
    // Tests whether --save was given, not whether the folder has a name: it has a default, and
    // --no-save alone must pass.
    if (!o.keep && o.save_given) return "options '--save' and '--no-save' say opposite things: give one";
    if (o.large && !o.brute.empty()) return "option '--brute' is for the default mode; --large has --reference";
    // Empty when there was no stray word, which makes this the successful return as well.
    return stray;
}

}  // namespace quibbet::stress
