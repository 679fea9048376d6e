// A check that runs no process, for the tests of what takes one: each
// check of a file and each run of a solver is answered by the test's own
// function, under the margins set, and kept in order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "stress/check/checks.hpp"

namespace quibbet::stress {

struct fake_check final : checks {
    // What the check was asked: a check (`fast` false, not varied) or a
    // run of one solver, of which file, under which margins.
    struct asked {
        bool run = false;   // a run of one solver, not a check
        bool fast = false;  // of the fast solver
        bool varied = false, on_stdin = false;
        score_file f;
        double margin = 1, memory = 1;
    };

    // The answers; each is given what was asked, and how many of its kind
    // were asked before it.
    std::function<verdict(const asked&, int before)> checked = [](const asked&, int) { return verdict{}; };
    std::function<outcome(const asked&, int before)> ran = [](const asked&, int) { return outcome{}; };

    std::vector<asked> log;
    int checks_made = 0, runs_made = 0;
    double margin = 1, memory = 1;
    solver fast_solver_ = fast_solver("/solvers/fast"), reference_ = brute_solver("/solvers/brute");
    double timeout_ = 2;

    verdict check(const score_file& f) override {
        log.push_back({false, false, false, false, f, margin, memory});
        return checked(log.back(), checks_made++);
    }
    outcome run(const solver& s, const score_file& f, bool varied = false, bool on_stdin = false) override {
        log.push_back({true, &s == &fast_solver_, varied, on_stdin, f, margin, memory});
        return ran(log.back(), runs_made++);
    }
    void set_margin(double m, double mem = 1) override {
        margin = m;
        memory = mem;
    }
    const solver& fast() const override { return fast_solver_; }
    const solver& reference() const override { return reference_; }
    double timeout() const override { return timeout_; }
};

// A verdict of `what` (and its code), as a check gives it.
inline verdict shows(verdict::kind what, int code = 0) {
    verdict v;
    v.what = what;
    v.code = code;
    return v;
}

// A run that exited 0 and wrote `list`.
inline outcome wrote(std::string list) {
    outcome o;
    o.list.what = found_file::kind::regular;
    o.list.size = static_cast<long long>(list.size());
    o.list.text = std::move(list);
    return o;
}

// A run that is a finding of `what` (code: its status or signal), with
// no list.
inline outcome ended(verdict::kind what, int code = 0) {
    outcome o;
    o.what = what;
    o.code = code;
    o.run.how = what == verdict::kind::signal ? run_result::end::signalled : run_result::end::exited;
    o.run.code = code;
    return o;
}

}  // namespace quibbet::stress
