// Shrinking a finding: the smallest score file found that still shows it.
//
// Steps, tried in this order, each kept as soon as the finding stays, and
// repeated until a whole round keeps none:
//   1. drop one position from all three turns (n - 1);
//   2. lower t: to 0, to n when it is above, to half, to one less;
//   3. replace a turn by all zeros, then (where none of its scores is 0)
//      by all -1;
//   4. move each score toward 0: 0 itself, then a binary search on its
//      magnitude with its sign kept (about 32 tries for a score near 2^31).
// The result is locally minimal: no single step above still shows the
// finding. `shows` runs both programs on a candidate and says whether it
// gives the same kind of finding; every candidate is a valid score file.
// `tries` counts the candidates tried.
#pragma once

#include <functional>

#include "stress/score_file.hpp"

namespace quibbet::stress {

score_file shrink(score_file f, const std::function<bool(const score_file&)>& shows, long long& tries);

}  // namespace quibbet::stress
