// The trial run before a search: both solvers once on a small fixed file
// (README's worked example), so that a solver that cannot be run as it was
// given is said at once, with what to do, and not reported as a finding of
// every file; and the limits checked that would otherwise fail later.
#pragma once

#include "stress/check/checks.hpp"
#include "stress/setup/setup.hpp"

namespace quibbet::stress {

// The trial file: six positions, three turns, t = 3, byte for byte the
// worked example of README (in its second turn a tie of four spans).
score_file trial_file();

// Throws user_error, with a hint, for a reference that fails on the trial
// file, and for a solver that exits 126 or 127 (a command not found), or
// that exits 0 without its 7.out (it reads standard input, or prints its
// list, say; not one that left a process running, which was to write it).
// Any other fault on the trial file is a finding like any
// other: its verdict is returned (kind none: the trial passed).
verdict trial(checks& c, const score_file& f);

// Throws user_error when the brute-force solver cannot be expected to finish
// the largest files --max-n draws within the timeout (measured on a
// smaller one), saying which n it can reach.
void check_reach(checks& c, const setup& s);

}  // namespace quibbet::stress
