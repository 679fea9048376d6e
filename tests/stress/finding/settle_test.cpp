// Settling a finding about time, with a check that runs no process: every
// check more must show it, the first that does not ends it, and a stop
// cuts it short as holding.
#include <gtest/gtest.h>

#include <vector>

#include "stress/finding/settle.hpp"
#include "tests/stress/check/fake_check.hpp"

namespace quibbet::stress {
namespace {

const score_file file{1, 1, {5, 6, 7}, 3, {}, {}};

TEST(Settle, HoldsOnlyWhereEveryCheckMoreShowsIt) {
    const verdict timeout = shows(verdict::kind::timeout), none = shows(verdict::kind::none);
    const struct {
        const char* what;
        std::vector<verdict> checks;  // what each check more shows (none past them)
        bool holds;
        int made;
    } rows[] = {
        {"every check", {timeout, timeout, timeout}, true, settle_checks},
        {"once in three runs: the search's alone", {none, none}, false, 1},
        {"twice in three runs", {timeout, none}, false, 2},
        {"another finding about time", {shows(verdict::kind::slow), timeout}, false, 1},
        {"the same kind with another code", {shows(verdict::kind::timeout, 1), timeout}, false, 1},
    };
    for (const auto& r : rows) {
        fake_check c;
        c.checked = [&](const fake_check::asked& a, int before) {
            EXPECT_EQ(a.f, file) << r.what;
            return before < static_cast<int>(r.checks.size()) ? r.checks[static_cast<std::size_t>(before)] : none;
        };
        EXPECT_EQ(settle(c, file, timeout), r.holds) << r.what;
        EXPECT_EQ(c.checks_made, r.made) << r.what;
        EXPECT_EQ(c.runs_made, 0) << r.what;
    }
}

// Once the stop says so, no check more is made, and the finding holds on
// those made, said cut short.
TEST(Settle, AStopCutsItShortAsHolding) {
    const verdict timeout = shows(verdict::kind::waits);
    for (const int allowed : {0, 1}) {
        fake_check c;
        c.checked = [&](const fake_check::asked&, int) { return timeout; };
        bool cut = false;
        EXPECT_TRUE(settle(
            c, file, timeout, [&] { return c.checks_made >= allowed; }, &cut))
            << allowed;
        EXPECT_TRUE(cut) << allowed;
        EXPECT_EQ(c.checks_made, allowed);
    }
    fake_check c;
    c.checked = [&](const fake_check::asked&, int) { return timeout; };
    bool cut = false;
    EXPECT_TRUE(settle(
        c, file, timeout, [] { return false; }, &cut));
    EXPECT_FALSE(cut);
}

}  // namespace
}  // namespace quibbet::stress
