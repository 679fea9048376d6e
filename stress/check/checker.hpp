// One comparison: a score file given to the solver under test and to the
// reference, each in a new, empty folder of its own, and what came of it.
// The check of checks.hpp that runs processes.
#pragma once

#include <string>
#include <vector>

#include "stress/case/score_file.hpp"
#include "stress/check/checks.hpp"
#include "stress/check/solver.hpp"
#include "stress/check/verdict.hpp"
#include "stress/system/folder.hpp"
#include "stress/system/run.hpp"

namespace quibbet::stress {

class checker final : public checks {
public:
    // The solver under test, the reference, and a folder of this checker's
    // own to make their folders in, which stays empty between runs. With
    // `slow` (a factor above 1), a run that takes more processor time than
    // that times the reference's (and half a second at least) is a finding.
    // `memory`: the resident memory a run may have (0: no bound); `bytes`:
    // what a run's folder may hold in all, where solvers run in a sandbox.
    checker(solver fast, solver reference, const folder& home, double timeout, double slow = 0, long long memory = 0,
            long long bytes = 8 << 20);

    verdict check(const score_file& f) override;

    // One run of `s` on `f`, as it ran; `varied`: in a slightly different
    // environment (run_limits); `on_stdin`: with its file on its standard
    // input too.
    outcome run(const solver& s, const score_file& f, bool varied = false, bool on_stdin = false) override;

    // A run of `program` with `args` in a new, empty folder, for what it
    // prints on standard output: up to `most` bytes are kept, and a write
    // past them ends it (run_result::too_large). For a generator.
    run_result run_printing(const std::string& program, const std::vector<std::string>& args, long long most);

    // From here on a finding about time needs `margin` times the bounds
    // (1: the bounds as given), and one about memory `memory` times its
    // bound: what a shrink keeps is clearly beyond them.
    void set_margin(double margin, double memory = 1) override {
        margin_ = margin;
        memory_margin_ = memory;
    }

    const solver& fast() const override { return fast_; }
    const solver& reference() const override { return reference_; }
    double timeout() const override { return timeout_; }

private:
    // runner_'s run of `program` (whose part, `role`, a message names
    // where it cannot be run at all) in `here`.
    run_result start(const std::string& program, const std::string& role, const folder& here, const run_limits& limits);

    solver fast_, reference_;
    double timeout_, slow_, margin_ = 1, memory_margin_ = 1;
    long long memory_, bytes_;
    runner runner_;
    const folder& home_;  // runner_'s
    long long runs_ = 0;
};

}  // namespace quibbet::stress
