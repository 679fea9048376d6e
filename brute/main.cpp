// quibbet_brute: reads the score file "1.in" and prints the count list of
// its first three turns on standard output.
#include <cstdio>
#include <iostream>

#include "brute/solver.hpp"
#include "common/output.hpp"
#include "common/report.hpp"

int main() {
    using namespace quibbet;
    const char* const program = "quibbet_brute";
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
