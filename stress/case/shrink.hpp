// Shrinking a finding: the smallest score file found that still shows it.
//
// Smaller means, in this order: a plainer layout, fewer positions, fewer turns (where the
// mode allows), a smaller t, fewer scores other than 0, a smaller sum of
// magnitudes, a smaller largest magnitude. The steps, each kept as soon as
// the finding stays, repeated until a whole round keeps none:
//   1. positions: straight to the first one or two (from more than four),
//      then blocks of halving size (n/2, n/4, ..., 2: either half among
//      them), then one at a time; and from four or fewer, where no single
//      position goes, keeping just one, or two next to each other. Above
//      1000 positions, first a binary search for the least number of
//      the first positions that shows it (a fault from a size on is kept
//      at that size: n - 1 of them no longer show it), the blocks stop
//      at n/32 (each try runs on all of a large file: a shrink of one
//      takes a hundred tries or so, not n), and of its longest run of
//      positions whose scores are all 0, as many go as still show it (a
//      binary search: what shows it may lie past that run);
//   2. turns, where fewer than three are allowed: blocks, then one at a
//      time;
//   3. t: to 0, to n when it is above, then a binary search down to the
//      least t that shows it (t - 1 no longer does);
//   4. turns set to choose nothing: all but one at once (-1 everywhere
//      else), then each turn to all zeros, or to all -1 where none of its
//      scores is 0;
//   5. scores: each toward 0 (0 itself, then a binary search on its
//      magnitude, the sign kept); then pairs in a turn moved together,
//      their sum kept: one of them to 0, or both to half the sum (every
//      pair up to 12 positions, else those next to each other).
//      On a large file (more than 512 scores) only blocks of a turn's
//      scores go to 0, halving down to an eighth of the turn.
// The result is locally minimal: no single step above still shows the
// finding. `shows` runs the programs on a candidate and says whether it
// gives the same kind of finding; every candidate is a valid score file,
// and none is tried twice. `tries` counts the candidates tried.
#pragma once

#include <functional>

#include "stress/case/score_file.hpp"

namespace quibbet::stress {

// `stop`, when given, is asked before each candidate, one seen before
// too: once it says true, the smallest file so far is returned, and
// `stopped` (when given) set.
score_file shrink(score_file f, const std::function<bool(const score_file&)>& shows, long long& tries,
                  int least_turns = turns, const std::function<bool()>& stop = {}, bool* stopped = nullptr);

}  // namespace quibbet::stress
