// Both solvers' counting on a small score file made from the bytes, and the
// naive enumeration: all three count lists must be equal.
//   byte 0: n = byte % 65;  byte 1: t (small, or one of a few large values);
//   then one byte a score: mostly a few small values (ties are common), now
//   and then a value at or near the 32-bit limits. Missing bytes are 0.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../solvers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quibbet::testing;
    std::size_t p = 0;
    auto next = [&]() -> unsigned { return p < size ? data[p++] : 0u; };
    const int n = static_cast<int>(next() % 65);
    const unsigned tb = next();
    const long long large[] = {INT_MAX, static_cast<long long>(INT_MAX) - n, n, n + 1, 1 << 30};
    const long long t = tb >= 0xF0 ? large[tb % 5] : tb % (n + 2);
    const int limits[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1000000, 999999, -1, 1};
    std::vector<std::vector<int>> turns(3, std::vector<int>(n));
    for (auto& a : turns)
        for (int& x : a) {
            const unsigned b = next();
            x = b >= 0xF8 ? limits[b & 7] : static_cast<int>(b % 7) - 3;
        }
    const std::string text = score_file(n, 3, t, turns);
    const outcome fast = run_fast(text), brute = run_brute(text);
    const std::string want = count_list(naive_counts(n, t, turns));
    if (!fast.error.empty() || !brute.error.empty()) std::abort();
    if (fast.list != want || brute.list != want) std::abort();
    return 0;
}
