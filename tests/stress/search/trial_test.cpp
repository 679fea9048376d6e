// The trial before a search, with a check that runs no process: a solver
// that cannot be run as given is refused at once with what to do, any
// other fault is a finding like any other; and a brute-force solver too
// slow for --max-n is refused before the search.
#include <gtest/gtest.h>

#include <string>

#include "stress/errors.hpp"
#include "stress/search/trial.hpp"
#include "tests/stress/check/fake_check.hpp"

namespace quibbet::stress {
namespace {

// What the trial says of a check that shows `v` (and a run of the fast
// solver with its file on standard input that ends as `on_stdin`): ""
// where it passes the verdict on, else the refusal's message.
std::string trial_of(const verdict& v, const outcome& on_stdin, int& stdin_runs) {
    fake_check c;
    c.checked = [&](const fake_check::asked&, int) { return v; };
    c.ran = [&](const fake_check::asked& a, int) {
        EXPECT_TRUE(a.fast && a.on_stdin && !a.varied);
        EXPECT_EQ(a.f, trial_file());
        return on_stdin;
    };
    try {
        const verdict got = trial(c, trial_file());
        EXPECT_TRUE(got.same_kind(v));
        stdin_runs = c.runs_made;
        return "";
    } catch (const user_error& e) {
        stdin_runs = c.runs_made;
        return e.what();
    }
}

TEST(Trial, ASolverThatCannotBeRunAsGivenIsRefused) {
    using k = verdict::kind;
    auto with = [](verdict v, void (*set)(verdict&)) {
        set(v);
        return v;
    };
    const verdict status_1 = shows(k::status, 1);
    const outcome reads_stdin = wrote("0 1 \n"), fails_anyway = ended(k::status, 1);
    const std::string fast = "the fast solver '/solvers/fast' ";
    const struct {
        const char* what;
        verdict v;
        outcome on_stdin;
        int stdin_runs;
        std::string said;  // "": passed on
    } rows[] = {
        {"a reference that fails",
         with(shows(k::reference), [](verdict& v) { v.brute_problem = "the brute-force solver exits with status 2"; }),
         reads_stdin, 0, "on a trial file (README's worked example), the brute-force solver exits with status 2"},
        {"a command not found",
         with(shows(k::status, 127), [](verdict& v) { v.fast_errors = "sh: 1: solve: not found\nmore"; }), reads_stdin,
         0, fast + "exits with status 127, as a shell does for a command it cannot run: 'sh: 1: solve: not found'"},
        {"a command it cannot run", shows(k::status, 126), reads_stdin, 0,
         fast + "exits with status 126, as a shell does for a command it cannot run"},
        {"a solver of standard input", status_1, reads_stdin, 1,
         fast + "exits with status 1 on a trial file, but not with the file on its standard input: it reads "
                "standard input, which is empty here; the solver reads 7.in and writes 7.out in its working folder"},
        {"a crash that standard input does not mend", status_1, fails_anyway, 1, ""},
        {"a crash after its list", with(status_1, [](verdict& v) { v.wrote = true; }), reads_stdin, 0, ""},
        {"a signal of a solver of standard input", shows(k::signal, 11), reads_stdin, 1,
         fast + "is ended by " + signal_name(11) +
             " on a trial file, but not with the file on its standard input: it reads "
             "standard input, which is empty here; the solver reads 7.in and writes 7.out in its working folder"},
        {"no 7.out, standard output printed", with(shows(k::no_output), [](verdict& v) { v.fast_output_size = 12; }),
         reads_stdin, 0,
         fast + "printed 12 bytes on standard output and wrote no 7.out on a trial file; the solver reads 7.in and "
                "writes 7.out in its working folder (its standard input is empty)"},
        {"no 7.out, nothing printed", shows(k::no_output), reads_stdin, 0,
         fast + "printed nothing and wrote no 7.out on a trial file; the solver reads 7.in and writes 7.out in its "
                "working folder (its standard input is empty)"},
        {"no 7.out from a process left running", with(shows(k::no_output), [](verdict& v) { v.left_running = true; }),
         reads_stdin, 0, ""},
        {"lists that differ", shows(k::differ), reads_stdin, 0, ""},
        {"a timeout", shows(k::timeout), reads_stdin, 0, ""},
        {"no finding", shows(k::none), reads_stdin, 0, ""},
    };
    for (const auto& r : rows) {
        int stdin_runs = -1;
        EXPECT_EQ(trial_of(r.v, r.on_stdin, stdin_runs), r.said) << r.what;
        EXPECT_EQ(stdin_runs, r.stdin_runs) << r.what;
    }
}

// The brute-force solver timed on 3000 positions, and scaled as the
// square of n to --max-n: past 0.8 of the timeout it is refused, with the
// n it reaches.
TEST(Trial, ABruteForceSolverTooSlowForMaxNIsRefused) {
    const struct {
        const char* what;
        int max_n;
        bool large;
        outcome run;
        int runs;
        std::string said;
    } rows[] = {
        {"too slow", 100000, false,
         [] {
             outcome o = wrote("");
             o.run.cpu_seconds = 0.01;
             return o;
         }(),
         1,
         "--max-n 100000: the brute-force solver takes about 11 s on 100000 positions with t of n or more, past the "
         "2 s timeout; it finishes up to about n = 37947 (lower --max-n or raise --timeout)"},
        {"fast enough", 100000, false,
         [] {
             outcome o = wrote("");
             o.run.cpu_seconds = 0.001;
             return o;
         }(),
         1, ""},
        {"failing: the trial says so", 100000, false, ended(verdict::kind::status, 1), 1, ""},
        {"a small --max-n", 3000, false, wrote(""), 0, ""},
        {"--large", 100000, true, wrote(""), 0, ""},
    };
    for (const auto& r : rows) {
        setup s;
        s.o.max_n = r.max_n;
        s.o.large = r.large;
        fake_check c;
        c.ran = [&](const fake_check::asked& a, int) {
            EXPECT_FALSE(a.fast) << r.what;
            EXPECT_EQ(a.f.n, 3000) << r.what;
            EXPECT_EQ(a.f.t, 3000) << r.what;
            return r.run;
        };
        std::string said;
        try {
            check_reach(c, s);
        } catch (const user_error& e) {
            said = e.what();
        }
        EXPECT_EQ(said, r.said) << r.what;
        EXPECT_EQ(c.runs_made, r.runs) << r.what;
    }
}

}  // namespace
}  // namespace quibbet::stress
