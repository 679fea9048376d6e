// The fast solver's run: the values one pass works with, all in static
// storage, all 32-bit.
//
//   maxn     capacity of every table: positions 1..n with n < maxn
//   n        positions, from the score file's header: the positions in use
//   m        turns still to process, from the header, counted down to 0;
//            left as the header gives it when n = 0 (turns of no positions
//            hold no scores and are not read)
//   t        longest admissible span length, from the header
//   l, r     the current turn's best span (l, r] so far; after a run, the
//            last turn's
#pragma once

#include "common/score.hpp"

namespace quibbet::fast {

constexpr int maxn = fast_positions + 1;

inline int n = 0;
inline int m = 0;
inline int t = 0;
inline int l = 0, r = 0;

}  // namespace quibbet::fast
