// quibbet_brute: reads the score file "1.in" and prints the count list of
// its first three turns on standard output.
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "common/output.hpp"
#include "common/report.hpp"
#include "brute/solver.hpp"

int main() {
    using namespace quibbet;
    const char* const program = "quibbet_brute";
    const char* const input = "1.in";
    ignore_file_size_signal();
    if (!std::freopen(input, "r", stdin)) return fail(program, input, reason(open_error(input)));
    static brute::tables tb;  // static storage: the program runs on any stack
    int n = 0;
    if (std::string what = brute::count(std::cin, tb, n); !what.empty()) {
        if (int err = read_error(stdin)) what = reason(err);
        return fail(program, input, what);
    }
    brute::write_counts(tb, n, stdout);
    if (int err = finish(stdout)) return fail(program, "standard output", reason(err));
    return 0;
}
