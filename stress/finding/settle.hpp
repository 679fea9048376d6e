// Settling a finding about time (a timeout, a slow solver, one that
// waits) before it is reported: the file checked again alone, one check
// after another, and the finding holds only if each shows it. A machine
// busy for a moment makes no finding.
#pragma once

#include <functional>

#include "stress/case/score_file.hpp"
#include "stress/check/checks.hpp"

namespace quibbet::stress {

// The checks more a finding about time is settled by, beyond the one
// that saw it.
constexpr int settle_checks = 2;

// Settles `v`, a finding about time of `f`: whether `f` shows it in each
// of settle_checks checks more, one after another; the caller runs
// nothing else meanwhile. `stop`, when given, is asked before each: once
// it says true, no more are made, and `cut` (when given) is set.
bool settle(checks& c, const score_file& f, const verdict& v, const std::function<bool()>& stop = {},
            bool* cut = nullptr);

}  // namespace quibbet::stress
