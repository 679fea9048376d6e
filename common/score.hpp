// What the three programs agree on.
//
// Score file: decimal integers n (positions), m (turns), t (longest span
// length), then m turns of n signed scores; any run of white space separates
// them. Count list: for positions 1..n, the count in decimal followed by one
// space, and nothing after the last space.
//
// A span (l, r] with 0 <= l <= r <= n covers positions l+1..r; it is
// admissible when r - l <= t. A turn's best span has the greatest total,
// then the greatest length, then the smallest r. Both solvers find it by
// offering candidates to an incumbent that starts as the empty span (0, 0),
// under the obligations written on `better` below; prefix and span totals
// are 64-bit, so any turn of 32-bit scores gets its exact best span.
#pragma once

#include "common/message.hpp"

namespace quibbet {

// The format's two fixed numbers: the positions the fast solver holds (n
// at most), and the turns the brute-force solver reads, whatever m says.
inline constexpr int fast_positions = 99999;
inline constexpr int brute_turns = 3;

// True when a candidate of total `cur` and length `len` replaces an
// incumbent of total `best` and length `bestlen`.
//
// The selection rule is met by four things together; each place that
// carries one points here.
//   1. This test: the greater total, then the greater length; strict, so
//      an equal candidate never replaces the incumbent.
//   2. The order of the candidates: spans offered in increasing r (the
//      fast solver one per right end, the brute-force solver by increasing
//      l' and, within one l', increasing r'), so that with 1 the smallest
//      r is kept among equal totals and lengths.
//   3. The fast solver's window queue keeps, among equal smallest prefix
//      totals, the earliest position (its discard is a strict >), so each
//      right end's one candidate is its longest of the greatest total.
//   4. The fast solver's pre-test `cur >= best` only skips candidates that
//      this test would refuse.
constexpr bool better(long long cur, int len, long long best, int bestlen) {
    return cur > best || (cur == best && len > bestlen);
}

// Checks header values against what a solver holds: positions 0..most,
// t >= 0, and m >= 0 when the solver uses m. Returns what is wrong, or an
// empty message.
message header_problem(int n, int m, int t, int most, bool uses_m);

// The header's values in file order, by the names messages use.
inline constexpr const char* header_names[] = {"n", "m", "t"};

// "header is incomplete: it ends before t", for header value k (0..2)
message short_header(int k);

// "input ends in turn k of m after j of n scores"
message short_turn(int turn, int turns, int got, int n);

// What stands where a number should: not a value a 32-bit integer holds,
// or no number at all.
inline constexpr const char* not_int32 = "a 32-bit integer";
inline constexpr const char* not_number = "a number";

// "header: n is not a 32-bit integer", for header value k (0..2)
message bad_header(int k, const char* what);

// "turn 2: score 1 of 3 is not a 32-bit integer"
message bad_score(int turn, int i, int n, const char* what);

}  // namespace quibbet
