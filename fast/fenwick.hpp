// Fenwick range counter: counts per position over a difference sequence.
//
// Adding one to positions l+1..r is modify(l + 1, 1) and modify(r + 1, -1);
// the count of position i is query(i). The bound of every update is n, the
// positions in use (fast/state.hpp).
//
// Cost: modify and query visit at most log2(n) + 1 slots each; the table is
// static, maxn slots, never allocated.
// Preconditions: n < maxn; 1 <= x for modify (a position above n changes
// nothing); 0 <= x <= n for query. Slots are unsigned, so every sum wraps
// instead of overflowing; a query's true value, a count, always fits.
#pragma once

#include "common/check.hpp"
#include "fast/state.hpp"

namespace quibbet::fast {

extern unsigned sum[maxn];  // slots 1..n carry the tree (fast/tables.cpp)

constexpr int lowbit(int x) { return x & -x; }

inline void modify(int x, int v) {
    QUIBBET_EXPECT(x >= 1 && n < maxn);
    for (; x <= n; x += lowbit(x)) sum[x] += static_cast<unsigned>(v);
}

inline int query(int x) {
    QUIBBET_EXPECT(x >= 0 && x <= n && n < maxn);
    unsigned total = 0;
    for (; x != 0; x -= lowbit(x)) total += sum[x];
    return static_cast<int>(total);
}

}  // namespace quibbet::fast
