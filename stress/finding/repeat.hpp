// Repeating a finding's run before it is reported: the fast solver on the
// same file again, a few times as the check ran it and once in a slightly
// different environment, which shows whether it does the same on the same
// file every time. A solver that does not is reported so, with two runs
// that differ.
#pragma once

#include <string>

#include "stress/case/score_file.hpp"
#include "stress/check/checks.hpp"

namespace quibbet::stress {

// The runs a repeat makes beyond the check of the file: this many as the
// check ran it, and one more in another environment.
constexpr int repeat_runs = 3;

// One run of the fast solver, as a repeat compares them.
struct run_seen {
    int no = 0;                                // 1: the check's own run
    bool varied = false;                       // in another environment
    verdict::kind what = verdict::kind::none;  // how it ended, as a finding's kind and code
    int code = 0;
    std::string ended;  // that in words ("" when it wrote its list)
    std::string list;   // its list, when it wrote one
    std::string start;  // the first bytes of a 7.out past its bound
    // The same: how it ended and what it wrote (not the figures in the
    // words). Two runs over the memory bound are the same by that alone:
    // whether one wrote its list before a look ended it is the machine's
    // load, not the solver.
    bool operator==(const run_seen& o) const {
        if (what == verdict::kind::memory && o.what == verdict::kind::memory) return true;
        return what == o.what && code == o.code && list == o.list && start == o.start;
    }
};

// What the check `v` of a file saw of the fast solver.
run_seen seen_in(const verdict& v);

// What repeating a file's run showed: two runs of it that differ, when
// `differ`.
struct repeated {
    bool differ = false;
    run_seen a, b;
};

// The fast solver on `f` again, repeat_runs times and once in another
// environment: the first run that differs from the check `v`'s own. Runs
// that end about time (a timeout, a wait) are left out: time is not what
// this compares.
repeated repeat(checks& c, const score_file& f, const verdict& v);

}  // namespace quibbet::stress
