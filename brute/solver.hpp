// The brute-force solver's counting: every admissible span of every turn.
//
// Reads the header and then exactly three turns, whatever the header's m
// says, through one std::istream; offers each span (l', r'] in increasing
// l' and, within one l', increasing r' to the shared rule; counts per
// position in a plain table. O(n * (min(t, n) + 1)) tests per turn.
#pragma once

#include <cstdio>
#include <istream>

#include "common/message.hpp"
#include "common/score.hpp"

namespace quibbet::brute {

constexpr int maxn = 100001;             // positions 1..n with n <= 100000
constexpr int turns_read = brute_turns;  // the turns it handles, whatever the header says

// The working tables, about 1.6 MB: the caller owns them (main keeps them
// in static storage).
struct tables {
    int a[maxn];         // the current turn's scores
    long long ex[maxn];  // the current turn's prefix totals
    int cnt[maxn];       // the count of each position
};

// Reads a score file from `in` and counts three turns into tb.cnt[1..n].
// Returns an empty message, or what is wrong with the input: the input ends
// early, or where a number should stand is none, or one outside 32 bits.
message count(std::istream& in, tables& tb, int& n);

// Writes the count list of positions 1..n to `out`.
void write_counts(const tables& tb, int n, std::FILE* out);

}  // namespace quibbet::brute
