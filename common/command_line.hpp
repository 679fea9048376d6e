// The command line of the three programs that work on fixed files: they
// take no arguments, but --help and --version as GNU tools have them.
//
// arguments(argc, argv, program, help) returns -1 when there are none (the
// program goes on), else the status to exit with at once, having touched no
// file: 0 after --help (the text `help` on standard output) or --version
// ("program VERSION"), 2 after one line on standard error for anything
// else.
#pragma once

#include <cstdio>
#include <cstring>

namespace quibbet {

inline int arguments(int argc, char** argv, const char* program, const char* help) {
    if (argc <= 1) return -1;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(help, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, QUIBBET_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // Name the first argument that is neither of the two (or the first).
    const char* first = argv[1];
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--help") != 0 && std::strcmp(argv[k], "--version") != 0) {
            first = argv[k];
            break;
        }
    std::fprintf(stderr,
                 "%s: unexpected argument '%s': the program takes no arguments and works on its fixed files in the "
                 "working folder (see %s --help)\n",
                 program, first, program);
    return 2;
}

}  // namespace quibbet
