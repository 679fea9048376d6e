// quibbet_stress's command line.
#pragma once

#include <cstdint>
#include <string>

namespace quibbet::stress {

struct options {
    std::string fast, brute;  // as given; empty: the programs beside this one
    long long cases = 1000;
    double seconds = 0;  // 0: no limit
    bool seeded = false;
    std::uint64_t seed = 0;
    int max_n = 10;  // 99999 with --large, unless given
    bool max_n_given = false;
    int jobs = 0;  // 0: the number of processors
    double timeout = 2;
    std::string save = "stress-finding";
    bool save_given = false;
    bool keep = true;        // --no-save: no saved finding is checked, and none is saved
    std::string save_tests;  // --save-tests: the folder for the kept findings as test pairs
    std::string file;        // compare on this file instead of drawn ones
    std::string gen;         // draw files with this generator program instead
    bool shrink = true;
    bool large = false;     // large files, against a fast reference
    std::string reference;  // --large: the reference; empty: the quibbet beside this program
    double slow = 10;       // --large: slower than this many times the reference is a finding
    long long memory = 0;   // MiB a run may have resident; 0: the default (see setup)
    bool help = false, version = false;
    bool slow_given = false;  // --slow, which only --large takes
};

// Reads argv into o, with the system's getopt_long, as GNU tools read a
// line: a long option also by any prefix that names no other (--see 7),
// its value in the next word or after '=', -- the end of the options.
// Returns an empty string, or the one line that says what is wrong (an
// option unknown or ambiguous is one). The first of --help and --version
// sets o.help or o.version and ends the reading, as GNU tools have it: the
// rest of the line is not looked at. (main answers them with print_help
// and print_version of common/command_line.hpp.) argv is left as it is,
// and may be read again.
std::string parse(int argc, char** argv, options& o);

extern const char* const usage;

}  // namespace quibbet::stress
