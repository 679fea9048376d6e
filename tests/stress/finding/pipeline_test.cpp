// A finding from the search to its report, with a check that runs no
// process: settled, shrunk under its margins, repeated, explained and
// worded, and what --seconds leaves out.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "stress/finding/pipeline.hpp"
#include "stress/finding/repeat.hpp"
#include "stress/finding/settle.hpp"
#include "tests/stress/check/fake_check.hpp"

namespace quibbet::stress {
namespace {

using k = verdict::kind;

// A run set up with no save folder, whose --seconds runs out once `out`
// says so.
struct timed_setup : setup {
    timed_setup() {
        o.keep = false;
        self = "/bin/quibbet_stress";
        fast = "/solvers/fast";
        reference = "/solvers/brute";
    }
    void run_out() {
        o.seconds = 1000;
        started = std::chrono::steady_clock::now() - std::chrono::hours(1);
    }
};

const score_file drawn_file{4, 2, {1, 2, 3, 4, -1, -2, -3, -4, 5, 0, 5, 0}, 3, {}, {}};

// Case 7's finding, as the search keeps it: what it was.
finding drawn_at_7(k what, int code = 0) {
    finding f;
    f.case_no = 7;
    f.drawn = drawn_file;
    f.first = shows(what, code);
    return f;
}

struct handled {
    settled r = settled::reported;
    finding f;
    std::string text, out, err;
    int status = 0;
};

handled handle_with(const setup& s, fake_check& c, finding f) {
    handled h;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    h.r = handle(s, c, f, h.text, h.status);
    h.out = testing::internal::GetCapturedStdout();
    h.err = testing::internal::GetCapturedStderr();
    h.f = f;
    return h;
}

// The first line of the report.
std::string first_line_of(const std::string& text) { return text.substr(0, text.find('\n')); }

// A finding about time is reported only where every check of it run
// alone shows it: the search's, the check again, and settle_checks more.
TEST(Pipeline, AFindingAboutTimeIsReportedOnlyOnceSettled) {
    const verdict timeout = shows(k::timeout), none = shows(k::none);
    const struct {
        const char* what;
        std::vector<verdict> checks;  // past them: none
        settled r;
        int made;
    } rows[] = {
        {"a time finding that does not hold alone", {none}, settled::not_held, 1},
        {"holds once in three runs", {timeout, none}, settled::not_held, 2},
        {"holds in three runs of four", {timeout, timeout, none}, settled::not_held, 3},
        {"another finding about time", {shows(k::slow), timeout, timeout}, settled::not_held, 1},
        {"holds in every run", {timeout, timeout, timeout}, settled::reported, 1 + settle_checks},
    };
    for (const auto& r : rows) {
        timed_setup s;
        s.o.shrink = false;
        fake_check c;
        c.checked = [&](const fake_check::asked& a, int before) {
            EXPECT_EQ(a.f, drawn_file) << r.what;
            return before < static_cast<int>(r.checks.size()) ? r.checks[static_cast<std::size_t>(before)] : none;
        };
        const handled h = handle_with(s, c, drawn_at_7(k::timeout));
        EXPECT_EQ(h.r, r.r) << r.what;
        EXPECT_EQ(c.checks_made, r.made) << r.what;
        EXPECT_EQ(c.runs_made, 0) << r.what;  // nor repeated, nor run turn by turn
        if (r.r == settled::reported) {
            EXPECT_EQ(h.status, 1) << r.what;
            EXPECT_EQ(first_line_of(h.text),
                      "seed 0, case 7: the fast solver runs past the 2 s timeout of processor time");
            EXPECT_EQ(h.out, "found at case 7: " + drawn_file.line() + "\n") << r.what;
        } else {
            EXPECT_EQ(h.status, 0) << r.what;
            EXPECT_EQ(h.text, "") << r.what;
            EXPECT_EQ(h.out, "") << r.what;  // not found after all
        }
    }
}

// Past --seconds a finding about time is not settled at all; any other
// is checked again and reported, and nothing more is run.
TEST(Pipeline, PastSecondsOnlyWhatTheReportNeedsIsRun) {
    timed_setup s;
    s.run_out();
    fake_check c;
    c.checked = [](const fake_check::asked&, int) { return shows(k::timeout); };
    EXPECT_EQ(handle_with(s, c, drawn_at_7(k::timeout)).r, settled::unsettled);
    EXPECT_EQ(c.log.size(), 0u);

    c = fake_check{};
    c.checked = [](const fake_check::asked&, int) { return shows(k::status, 3); };
    const handled h = handle_with(s, c, drawn_at_7(k::status, 3));
    EXPECT_EQ(h.r, settled::reported);
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(c.checks_made, 1);
    EXPECT_EQ(c.runs_made, 0);
    EXPECT_EQ(h.f.kept, drawn_file);
    EXPECT_TRUE(h.f.cut_short);
}

// --seconds running out on the way: a finding about time settled by the
// checks made so far, one whose smaller file was not settled kept as
// drawn, any other with the shrink's own check of the file it kept.
TEST(Pipeline, SecondsRunningOutOnTheWay) {
    const struct {
        const char* what;
        k finding;
        int out_at;  // the check during which --seconds runs out
        int made;
        bool settled_short, kept_drawn, smaller_unsettled;
        const char* says;
    } rows[] = {
        {"while settling", k::timeout, 0, 1, true, false, false,
         "\n(--seconds ran out before it was run again alone as often as a finding about time is; it held in every "
         "run made)\n"},
        {"while shrinking one about time", k::timeout, 1 + settle_checks, 2 + settle_checks, false, true, true,
         "\nscore file (as drawn: --seconds ran out before a smaller one was run again alone):\n"},
        {"while shrinking another", k::status, 1, 2, false, false, false,
         "\nscore file (shrunk from n = 4, t = 2 in 1 try; cut short as --seconds ran out: the smallest so far):\n"},
    };
    for (const auto& r : rows) {
        timed_setup s;
        fake_check c;
        c.checked = [&](const fake_check::asked&, int before) {
            if (before == r.out_at) s.run_out();
            return shows(r.finding, 3);
        };
        const handled h = handle_with(s, c, drawn_at_7(r.finding, 3));
        EXPECT_EQ(h.r, settled::reported) << r.what;
        EXPECT_EQ(c.checks_made, r.made) << r.what;
        EXPECT_EQ(c.runs_made, 0) << r.what;
        EXPECT_EQ(h.f.settled_short, r.settled_short) << r.what;
        EXPECT_EQ(h.f.kept_drawn, r.kept_drawn) << r.what;
        EXPECT_EQ(h.f.smaller_unsettled, r.smaller_unsettled) << r.what;
        EXPECT_NE(h.text.find(r.says), std::string::npos) << r.what << ":\n" << h.text;
    }
}

// A given file is checked here first; one that shows nothing is said so.
TEST(Pipeline, AGivenFileIsCheckedHereFirst) {
    for (const k what : {k::none, k::status}) {
        timed_setup s;
        s.o.shrink = false;
        fake_check c;
        c.checked = [&](const fake_check::asked&, int) { return shows(what, 3); };
        c.ran = [](const fake_check::asked&, int) { return ended(k::status, 3); };
        finding f;
        f.from = origin::given;
        f.source = "x.in";
        f.drawn = drawn_file;
        const handled h = handle_with(s, c, f);
        EXPECT_EQ(h.r, what == k::none ? settled::no_finding : settled::reported);
        EXPECT_EQ(h.status, what == k::none ? 0 : 1);
        EXPECT_EQ(first_line_of(h.text),
                  what == k::none ? "quibbet_stress: no finding on x.in" : "x.in: the fast solver exits with status 3");
        EXPECT_EQ(h.out, what == k::none ? "" : "found on x.in: " + drawn_file.line() + "\n");
    }
}

// A fault of the reference, in the search's check or the one again, is
// trouble said on standard error (status 2), not a finding.
TEST(Pipeline, AFaultOfTheReferenceIsNoFinding) {
    verdict failed = shows(k::reference);
    failed.brute_problem = "the brute-force solver exits with status 2";
    const struct {
        const char* what;
        verdict first, again;
        const char* said;
    } rows[] = {
        {"in the check again", shows(k::status, 3), failed,
         "quibbet_stress: case 7 of seed 0: a fault of the reference: the brute-force solver exits with status 2\n"},
        {"in the search's check alone", shows(k::reference), shows(k::none),
         "quibbet_stress: case 7 of seed 0: a fault of the reference: the brute-force solver failed on it, but not "
         "on a second run\n"},
        {"in the search's check alone, with its words", failed, shows(k::none),
         "quibbet_stress: case 7 of seed 0: a fault of the reference: the brute-force solver exits with status 2, "
         "but not on a second run\n"},
    };
    for (const auto& r : rows) {
        timed_setup s;
        fake_check c;
        c.checked = [&](const fake_check::asked&, int) { return r.again; };
        finding f = drawn_at_7(r.first.what);
        f.first = r.first;
        const handled h = handle_with(s, c, f);
        EXPECT_EQ(h.r, settled::reported) << r.what;
        EXPECT_EQ(h.status, 2) << r.what;
        EXPECT_EQ(h.err, r.said) << r.what;
        EXPECT_EQ(h.text, "") << r.what;
        EXPECT_EQ(c.log.size(), 1u) << r.what;  // no shrink, no repeat
    }
}

// Under the margin of its kind, a shrink keeps only files clearly past the
// bound; the file kept is checked again at the bound itself, and one about
// time that does not hold then leaves the file as drawn.
TEST(Pipeline, AShrinkKeepsOnlyFilesClearlyPastTheBound) {
    for (const bool holds : {true, false}) {
        timed_setup s;
        fake_check c;
        int after = -1;  // the first check after the shrink
        c.checked = [&](const fake_check::asked& a, int before) {
            if (after < 0 && before > settle_checks && a.margin == 1) after = before;
            const bool shows_it = a.f == drawn_file || (a.f.n >= 2 && (holds || a.margin == 1.5));
            return shows(shows_it ? k::timeout : k::none);
        };
        const handled h = handle_with(s, c, drawn_at_7(k::timeout));
        EXPECT_EQ(h.r, settled::reported) << holds;
        ASSERT_GT(after, 0) << holds;
        for (int at = 1 + settle_checks; at < after; ++at) EXPECT_EQ(c.log[at].margin, 1.5) << holds << ", " << at;
        EXPECT_EQ(c.margin, 1) << holds;
        EXPECT_EQ(h.f.kept_drawn, !holds);
        if (holds) {
            EXPECT_EQ(h.f.kept.n, 2);
            EXPECT_EQ(c.checks_made, after + 1 + settle_checks);  // the file kept, settled
            for (std::size_t at = after; at < c.log.size(); ++at) EXPECT_EQ(c.log[at].f, h.f.kept);
        } else {
            EXPECT_EQ(h.f.kept, drawn_file);
            EXPECT_EQ(h.f.v.what, k::timeout);
            EXPECT_NE(h.text.find("\nscore file (as drawn: no smaller file held when run again alone):\n"),
                      std::string::npos)
                << h.text;
        }
    }
}

// A finding about memory shrinks past half as much again as its bound
// where the file as found goes that far, else halfway to what it took.
TEST(Pipeline, AMemoryFindingShrinksPastHalfAsMuchAgain) {
    const long long bound = 100 << 20;
    for (const bool far : {true, false}) {
        timed_setup s;
        fake_check c;
        std::set<double> shrinking;
        c.checked = [&](const fake_check::asked& a, int before) {
            verdict v = shows(k::memory);
            v.bound = bound;
            if (before == 1) {  // the file as found, half as much again past the bound
                EXPECT_EQ(a.memory, 1.5);
                EXPECT_EQ(a.f, drawn_file);
                if (!far) {
                    v = shows(k::none);
                    v.fast_memory = bound / 10 * 12;
                }
            } else if (before > 1 && a.memory != 1) {
                shrinking.insert(a.memory);
            }
            return v;
        };
        handle_with(s, c, drawn_at_7(k::memory));
        ASSERT_EQ(shrinking.size(), 1u) << far;
        EXPECT_DOUBLE_EQ(*shrinking.begin(), far ? 1.5 : 1.1) << far;
        EXPECT_EQ(c.memory, 1) << far;
    }
}

// Two runs of one file that differ: the search's and the check again, or
// the shrink's and the check of the file it kept. The solver does not do
// the same every time, which is reported without running turns alone.
TEST(Pipeline, AFindingThatIsNotTheSameTwiceIsReportedSo) {
    timed_setup s;
    fake_check c;
    c.checked = [](const fake_check::asked&, int) {
        verdict v = shows(k::none);
        v.wrote = true;
        v.actual = v.expected = "1 0 0 1 \n";
        return v;
    };
    handled h = handle_with(s, c, drawn_at_7(k::signal, 11));
    EXPECT_TRUE(h.f.repeat.differ);
    EXPECT_EQ(h.f.repeat.a.what, k::signal);
    EXPECT_EQ(h.f.repeat.b.no, 2);
    EXPECT_EQ(h.f.repeat.b.list, "1 0 0 1 \n");
    EXPECT_FALSE(h.f.shrunk);
    EXPECT_EQ(c.log.size(), 1u);
    EXPECT_EQ(first_line_of(h.text),
              "seed 0, case 7: the fast solver does not do the same on the same file every time");

    // Each file shows it the first time it is checked, not again.
    c = fake_check{};
    std::set<std::string> seen;
    c.checked = [&](const fake_check::asked& a, int) {
        return shows(seen.insert(a.f.text()).second && a.f.n >= 1 ? k::status : k::none, 3);
    };
    h = handle_with(s, c, drawn_at_7(k::status, 3));
    EXPECT_TRUE(h.f.shrunk);
    EXPECT_EQ(h.f.kept.n, 1);
    EXPECT_TRUE(h.f.repeat.differ);
    EXPECT_EQ(h.f.repeat.a.what, k::status);
    EXPECT_EQ(h.f.repeat.a.code, 3);
    EXPECT_EQ(h.f.repeat.b.what, k::none);
    EXPECT_EQ(h.f.repeat.b.no, 2);
    EXPECT_EQ(c.runs_made, 0);
    EXPECT_EQ(first_line_of(h.text),
              "seed 0, case 7: the fast solver does not do the same on the same file every time");
}

// What runs after the shrink: a finding that shows every time is repeated
// on the file kept, then run turn by turn; one about time is neither; one
// that a repeat shows differing is not run turn by turn.
TEST(Pipeline, WhatIsRepeatedAndRunTurnByTurn) {
    const struct {
        const char* what;
        k finding;
        bool differs;  // the second repeat run ends otherwise
        int repeats, turns_alone;
    } rows[] = {
        {"a crash every time", k::status, false, repeat_runs + 1, 2 * turns},
        {"a crash now and then", k::status, true, 2, 0},
        {"a timeout", k::timeout, false, 0, 0},
    };
    for (const auto& r : rows) {
        timed_setup s;
        fake_check c;
        c.checked = [&](const fake_check::asked& a, int) { return shows(a.f.n >= 1 ? r.finding : k::none, 3); };
        int repeats = 0, turns_alone = 0;
        c.ran = [&](const fake_check::asked& a, int) {
            if (!a.fast || a.f.m == 1) return ++turns_alone, wrote("1 \n");
            EXPECT_EQ(turns_alone, 0) << r.what;  // repeated first
            return ++repeats == 2 && r.differs ? ended(k::status, 4) : ended(r.finding, 3);
        };
        const handled h = handle_with(s, c, drawn_at_7(r.finding, 3));
        EXPECT_EQ(h.f.kept.n, 1) << r.what;
        EXPECT_EQ(repeats, r.repeats) << r.what;
        EXPECT_EQ(turns_alone, r.turns_alone) << r.what;
        EXPECT_EQ(h.f.repeat.differ, r.differs) << r.what;
        EXPECT_EQ(h.f.why.empty(), r.turns_alone == 0) << r.what;
        EXPECT_NE(h.text.find(h.f.why), std::string::npos) << r.what;
    }
}

}  // namespace
}  // namespace quibbet::stress
