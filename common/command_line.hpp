// The command line as GNU tools have it: --help and --version, the first of
// the two acting and the rest of the line ignored; a long option may be
// abbreviated to any prefix that names no other (--he, --vers), and --
// ends the options.
//
// arguments(argc, argv, program, help) is the whole command line of the
// three programs that work on fixed files and take no arguments. It
// returns -1 when there are none (the program goes on; a lone -- is none),
// else the status to exit with at once, having touched no file: that of
// print_help or print_version for the first of --help and --version (what
// follows it is not looked at), 2 after one line on standard error for an
// option before it that is neither, or, once the line holds neither, for
// its first argument (after --, every word is an argument, --help too).
// (quibbet_stress, which has options of its own, reads its line with
// getopt_long: stress/options.cpp. These two options need no library, and
// the fast solver starts as a C program does.)
//
// print_help(program, text) and print_version(program) answer the two
// options of every program, quibbet_stress's too: the text on standard
// output, then where to report bugs (QUIBBET_BUG_ADDRESS) and the home
// page (QUIBBET_HOMEPAGE), each where the build has one, as GNU tools end it;
// then status 0, or 1 with one line on standard error when standard
// output cannot take it (a full device).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The last line of every program's --help: where its manual is. The
// Windows zip holds the manual pages as plain text in doc\, beside bin\.
#if defined(_WIN32)
#define QUIBBET_MANUAL_LINE(program) "Manual: ..\\doc\\" program ".txt, from the folder of this program\n"
#else
#define QUIBBET_MANUAL_LINE(program) "Manual page: man " program "\n"
#endif

namespace quibbet {

// Standard output flushed: 0, or 1 with "program: standard output: why".
inline int answered(const char* program) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int err = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(err));
    return 1;
}

inline int print_help(const char* program, const char* text) {
    std::fputs(text, stdout);
    if (QUIBBET_BUG_ADDRESS[0] != '\0') std::fputs("Report bugs to: " QUIBBET_BUG_ADDRESS "\n", stdout);
    if (QUIBBET_HOMEPAGE[0] != '\0') std::fputs("quibbet home page: <" QUIBBET_HOMEPAGE ">\n", stdout);
    return answered(program);
}

// "program (quibbet) VERSION", the copyright, the licence and the warranty.
inline int print_version(const char* program) {
    std::printf(
        "%s (quibbet) %s\n"
        "Copyright (C) %s the quibbet authors.\n"
        "License MIT: <https://opensource.org/licenses/MIT>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n",
        program, QUIBBET_VERSION, QUIBBET_COPYRIGHT_YEAR);
    return answered(program);
}

// Whether `a` is --NAME or an abbreviation of it (--N at least).
inline bool names(const char* a, const char* name) {
    const std::size_t given = std::strlen(a);
    return given > 2 && a[0] == '-' && a[1] == '-' && given - 2 <= std::strlen(name) &&
           std::strncmp(a + 2, name, given - 2) == 0;
}

inline int arguments(int argc, char** argv, const char* program, const char* help) {
    const char* refused = nullptr;
    const char* word = nullptr;  // the first argument that is no option
    bool options = true;         // no -- yet
    for (int k = 1; k < argc && refused == nullptr; ++k) {
        const char* a = argv[k];
        if (!options || a[0] != '-' || a[1] == '\0') {
            if (word == nullptr) word = a;
        } else if (std::strcmp(a, "--") == 0) {
            options = false;
        } else if (names(a, "help")) {
            return print_help(program, help);
        } else if (names(a, "version")) {
            return print_version(program);
        } else {
            refused = a;  // an option: refused at once
        }
    }
    // Else the first argument (no option among them): a word such as
    // my.txt is refused only once the whole line holds no --help.
    if (refused == nullptr) refused = word;
    if (refused == nullptr) return -1;
    std::fprintf(stderr,
                 "%s: unexpected argument '%s': the program takes no arguments and works on its fixed files in the "
                 "working folder (see %s --help)\n",
                 program, refused, program);
    return 2;
}

}  // namespace quibbet
