// The score file of a case: drawn (draw.hpp), or printed by the user's own
// generator (--gen PROGRAM), run as `PROGRAM SEED CASE` in an empty folder
// of its own, contained as a solver is, under the same timeout and memory.
// What it prints on standard output is the file; a generator that fails,
// runs too long, prints too much or prints no valid score file is the
// generator's fault: user_error, with the seed, the case and the command
// that shows it.
#pragma once

#include "stress/case/score_file.hpp"
#include "stress/check/checker.hpp"
#include "stress/setup/setup.hpp"

namespace quibbet::stress {

// The scores a generated file may hold: what a run's folder has room for
// (the most --large draws).
constexpr long long most_generated = 1200000;

// Case k's file. `twice`: a generator runs twice, and must print the same
// file both times (a finding replays from its seed and case only).
score_file case_file(const setup& s, checker& c, long long k, bool twice = false);

}  // namespace quibbet::stress
