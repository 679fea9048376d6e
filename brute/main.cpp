// quibbet_brute: reads the score file "1.in" and prints the count list of
// its first three turns on standard output.
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "common/report.hpp"
#include "brute/solver.hpp"

int main() {
    using namespace quibbet;
    const char* const program = "quibbet_brute";
    const char* const input = "1.in";
    if (!std::freopen(input, "r", stdin)) return fail(program, input, reason(errno));
    brute::tables tb;  // in this frame; the link reserves the stack it needs
    int n = 0;
    if (std::string what = brute::count(std::cin, tb, n); !what.empty()) {
        if (int err = read_error(stdin)) what = reason(err);
        return fail(program, input, what);
    }
    brute::put(tb, n, stdout);
    if (int err = finish(stdout)) return fail(program, "standard output", reason(err));
    return 0;
}
