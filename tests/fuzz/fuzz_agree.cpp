// Both solvers' counting on a small score file made from the bytes, and the
// naive enumeration: all three count lists must be equal; where the file
// holds a number outside 32 bits, both solvers must fail with the same
// message, naming the first such number.
//   byte 0: n = byte % 65;  byte 1: t (small, one of a few large values, or
//   a number outside 32 bits); then one byte a score: mostly a few small
//   values (ties are common), now and then a value at or near the 32-bit
//   limits, or just outside them. Missing bytes are 0.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../solvers.hpp"
#include "common/score.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quibbet::testing;
    std::size_t p = 0;
    auto next = [&]() -> unsigned { return p < size ? data[p++] : 0u; };
    const char* const outside[] = {"2147483648",           "-2147483649",           "4294967296",     "4294967301",
                                   "18446744073709551617", "-99999999999999999999", "00002147483648", "-4294967295"};
    const int n = static_cast<int>(next() % 65);
    const unsigned tb = next();
    const long long large[] = {INT_MAX, static_cast<long long>(INT_MAX) - n, n, n + 1, 1 << 30};
    const long long t = tb >= 0xF0 ? large[tb % 5] : tb % (n + 2);
    std::string want_error;
    std::string text = std::to_string(n) + " 3 ";
    if (tb == 0xEF) {
        text += outside[next() % 8];
        want_error = quibbet::bad_header(2, quibbet::not_int32).c_str();
    } else {
        text += std::to_string(t);
    }
    text += '\n';
    const int limits[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1000000, 999999, -1, 1};
    std::vector<std::vector<int>> turns(3, std::vector<int>(n));
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i) {
            const unsigned b = next();
            int& x = turns[k][i];
            if (b == 0xF7) {
                text += outside[next() % 8];
                if (want_error.empty()) want_error = quibbet::bad_score(k + 1, i + 1, n, quibbet::not_int32).c_str();
            } else {
                x = b >= 0xF8 ? limits[b & 7] : static_cast<int>(b % 7) - 3;
                text += std::to_string(x);
            }
            text += ' ';
        }
        text += '\n';
    }
    const outcome fast = run_fast(text), brute = run_brute(text);
    if (fast.error != want_error || brute.error != want_error) std::abort();
    if (want_error.empty()) {
        const std::string want = count_list(naive_counts(n, t, turns));
        if (fast.list != want || brute.list != want) std::abort();
    }
    return 0;
}
