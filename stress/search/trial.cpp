#include "stress/search/trial.hpp"

#include <cmath>
#include <cstdio>

#include "stress/errors.hpp"
#include "stress/finding/finding_text.hpp"

namespace quibbet::stress {

namespace {

// Whether the fast solver, which failed on `f`, ends well with the file on
// its standard input too: then it reads that, not its file.
bool reads_standard_input(checks& c, const score_file& f) {
    const outcome o = c.run(c.fast(), f, false, true);
    return o.run.how == run_result::end::exited && o.run.code == 0;
}

}  // namespace

score_file trial_file() {
    score_file f{6, 3, {2, -5, 1, 1, 1, -9, 3, -1, -1, 3, 0, 0, -4, -2, -7, -1, -3, -8}, 3, {}, {}};
    f.form.bare_ends = true;  // README's bytes: no space after a line's last score
    return f;
}

verdict trial(checks& c, const score_file& f) {
    verdict v = c.check(f);
    const std::string fast = "the fast solver '" + c.fast().program + "' ";
    switch (v.what) {
        case verdict::kind::reference:
            throw user_error("on a trial file (README's worked example), " + v.brute_problem);
        case verdict::kind::status:
            if (v.code == 126 || v.code == 127)
                throw user_error(fast + "exits with status " + std::to_string(v.code) +
                                 ", as a shell does for a command it cannot run" +
                                 (v.fast_errors.empty() ? "" : ": '" + first_line(v.fast_errors) + "'"));
            [[fallthrough]];
        case verdict::kind::signal:
            if (!v.wrote && reads_standard_input(c, f))
                throw user_error(fast + describe(v, c.timeout()).substr(std::string("the fast solver ").size()) +
                                 " on a trial file, but not with the file on its standard input: it reads standard "
                                 "input, which is empty here; the solver reads " +
                                 c.fast().input + " and writes " + c.fast().output + " in its working folder");
            break;
        case verdict::kind::no_output: {
            // Its 7.out was to come from a process still running: a fault
            // of the solver's own, a finding like any other.
            if (v.left_running) break;
            std::string did = v.fast_output_size != 0
                                  ? "printed " + std::to_string(v.fast_output_size) + " bytes on standard output"
                                  : "printed nothing";
            throw user_error(fast + did + " and wrote no " + c.fast().output + " on a trial file; the solver reads " +
                             c.fast().input + " and writes " + c.fast().output +
                             " in its working folder (its standard input is empty)");
        }
        default: break;
    }
    return v;
}

void check_reach(checks& c, const setup& s) {
    // Every span of three turns is n(n + 1) / 2 a turn at the most (t of n
    // or more, as drawn); timed on a smaller file, and scaled.
    const int n0 = 3000;
    if (s.o.large || s.o.max_n <= n0) return;
    score_file f;
    f.n = n0;
    f.t = n0;
    f.scores.assign(static_cast<std::size_t>(turns) * n0, 1);
    const outcome o = c.run(c.reference(), f);
    if (o.what != verdict::kind::none) return;  // the trial says what is wrong
    const double scale = static_cast<double>(s.o.max_n) / n0;
    const double need = o.run.cpu_seconds * scale * scale;
    if (need < 0.8 * s.o.timeout) return;
    const int reach = static_cast<int>(n0 * std::sqrt(0.8 * s.o.timeout / std::max(o.run.cpu_seconds, 1e-6)));
    char what[256];
    std::snprintf(what, sizeof what,
                  "--max-n %d: the brute-force solver takes about %.0f s on %d positions with t of n or more, past "
                  "the %g s timeout; it finishes up to about n = %d (lower --max-n or raise --timeout)",
                  s.o.max_n, need, s.o.max_n, s.o.timeout, reach);
    throw user_error(what);
}

}  // namespace quibbet::stress
