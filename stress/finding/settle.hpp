// Settling a finding before it is reported. One about time (a timeout, a
// slow solver, one that waits) holds only if runs alone show it every
// time: a machine busy for a moment makes no finding. Any other is run
// again a few times, once in a slightly different environment, which
// shows whether the solver does the same on the same file every time.
#pragma once

#include <functional>
#include <string>

#include "stress/case/score_file.hpp"
#include "stress/check/checker.hpp"

namespace quibbet::stress {

// The checks a finding about time must hold in, beyond the one that saw it.
constexpr int confirmations = 2;
// The runs that show whether a solver does the same every time, beyond
// the check of the file: this many as the check ran it, and one more in
// another environment.
constexpr int repeats = 3;

// Whether `f` shows `v` (a finding about time) in each of `confirmations`
// checks more, one after another; the caller runs nothing else meanwhile.
// `stop`, when given, is asked before each: once it says true, no more
// are made, and `cut` (when given) is set.
bool holds(checker& c, const score_file& f, const verdict& v, const std::function<bool()>& stop = {},
           bool* cut = nullptr);

// One run of the fast solver, as the repeats compare them.
struct run_seen {
    int no = 0;                                // 1: the check's own run
    bool varied = false;                       // in another environment
    verdict::kind what = verdict::kind::none;  // how it ended, as a finding's kind and code
    int code = 0;
    std::string ended;  // that in words ("" when it wrote its list)
    std::string list;   // its list, when it wrote one
    std::string start;  // the first bytes of a 7.out past its bound
    // The same: how it ended and what it wrote (not the figures in the words).
    bool operator==(const run_seen& o) const {
        return what == o.what && code == o.code && list == o.list && start == o.start;
    }
};

// What the check `v` of a file saw of the fast solver.
run_seen seen_in(const verdict& v);

// Two runs of one file that differ, when `differ`.
struct chance {
    bool differ = false;
    run_seen a, b;
};

// The fast solver on `f` again, `repeats` times and once in another
// environment: the first run that differs from the check `v`'s own. Runs
// that end about time (a timeout, a wait) are left out: time is not what
// this compares.
chance repeat(checker& c, const score_file& f, const verdict& v);

}  // namespace quibbet::stress
