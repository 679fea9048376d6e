// quibbet_brute: reads the score file "1.in" and prints the count list of
// its first three turns on standard output.
#include <cstdio>
#include <iostream>

#include "brute/solver.hpp"
#include "common/command_line.hpp"
#include "common/output.hpp"
#include "common/report.hpp"

namespace {

const char* const help =
    "Usage: quibbet_brute\n"
    "Read the score file 1.in in the working folder and print the count list of\n"
    "its first three turns on standard output, trying every span.\n"
    "It takes no arguments, and always reads three turns, whatever the header's m.\n"
    "\n"
    "Exit status: 0 the list was printed; 1 an error (one line on standard\n"
    "error); 2 an argument it does not take.\n" QUIBBET_MANUAL_LINE("quibbet_brute");

}  // namespace

int main(int argc, char** argv) {
    using namespace quibbet;
    const char* const program = "quibbet_brute";
    if (const int status = arguments(argc, argv, program, help); status >= 0) return status;
    const char* const input = "1.in";
    const char* const output = "standard output";
    // A filter: a closed pipe ends it by SIGPIPE, as it ends other filters.
    start(writes::standard_output);
    const char* file = input;
    return guarded(program, file, [&file, program, input, output] {
        if (!std::freopen(input, "r", stdin)) return fail(program, input, reason(open_error(input)));
        static brute::tables tb;  // static storage: the program runs on any stack
        int n = 0;
        if (const message what = brute::count(std::cin, tb, n); !what.empty()) {
            if (const int err = read_error(stdin)) return fail(program, input, reason(err));
            return fail(program, input, what);
        }
        file = output;
        brute::write_counts(tb, n, stdout);
        if (const int err = finish(stdout)) return fail(program, output, reason(err));
        return 0;
    });
}
