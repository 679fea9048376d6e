// Why a kept file shows its finding, turn by turn: each turn alone given to
// both solvers, as they are (a file of that turn alone for the solver under
// test; for the brute-force solver, which always reads three turns, that
// turn and two that choose no span), and the span each chose, drawn under
// the scores where the file is small enough to draw.
#pragma once

#include <string>

#include "stress/case/score_file.hpp"
#include "stress/check/checks.hpp"

namespace quibbet::stress {

// The explanation, its lines ending in line ends; empty for a file of no
// turns.
std::string explain(checks& c, const score_file& f, bool large);

// The span (l, r] a one-turn count list of n positions shows: true with l
// and r set (l = r = 0: no span), or false when the list is not one span.
bool span_of(const std::string& list, int n, int& l, int& r);

}  // namespace quibbet::stress
