// Fenwick range counter: counts per position over a difference sequence.
//
// Adding one to positions l+1..r is modify(l + 1, 1) and modify(r + 1, -1);
// the count of position i is query(i). modify and query visit at most
// log2(n) + 1 slots each; the table is static and never allocated.
//
// Preconditions: 1 <= x for modify (a position above n changes nothing),
// 0 <= x <= n for query, n < maxn. Slots are unsigned, so every sum wraps
// instead of overflowing; a query's true value, a count, always fits.
#pragma once

#include "fast/limits.hpp"

namespace quibbet::fast {

inline int n = 0;                 // positions in use: the bound of every update
inline unsigned sum[maxn] = {};   // slots 1..n carry the tree

constexpr int lowbit(int x) { return x & -x; }

inline void modify(int x, int v) {
    for (; x <= n; x += lowbit(x)) sum[x] += static_cast<unsigned>(v);
}

inline int query(int x) {
    unsigned total = 0;
    for (; x != 0; x -= lowbit(x)) total += sum[x];
    return static_cast<int>(total);
}

}  // namespace quibbet::fast
