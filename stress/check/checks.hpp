// What settling, repeating, shrinking, explaining and the trial ask of a
// check, and nothing more: a check of a file, one run of one solver, the
// margin a finding must clear, the solvers and the timeout. checker
// (checker.hpp) is the one that runs processes; a test gives one of its
// own that runs none.
#pragma once

#include "stress/case/score_file.hpp"
#include "stress/check/solver.hpp"
#include "stress/check/verdict.hpp"

namespace quibbet::stress {

class checks {
public:
    virtual ~checks() = default;

    // The file given to the reference and then to the solver under test,
    // and what came of it.
    virtual verdict check(const score_file& f) = 0;

    // One run of `s` (fast() or reference(), by reference: the margin is
    // the fast solver's) on `f`, as it ran; `varied`: in a slightly
    // different environment; `on_stdin`: with its file on its standard
    // input too.
    virtual outcome run(const solver& s, const score_file& f, bool varied = false, bool on_stdin = false) = 0;

    // From here on a finding about time needs `margin` times the bounds
    // (1: the bounds as given), and one about memory `memory` times its
    // bound: what a shrink keeps is clearly beyond them.
    virtual void set_margin(double margin, double memory = 1) = 0;

    virtual const solver& fast() const = 0;
    virtual const solver& reference() const = 0;
    virtual double timeout() const = 0;

protected:
    checks() = default;
    checks(const checks&) = default;
    checks& operator=(const checks&) = default;
};

}  // namespace quibbet::stress
