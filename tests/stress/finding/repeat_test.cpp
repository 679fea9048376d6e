// Repeating a finding's run, with a check that runs no process: the fast
// solver again on the same file, the first run that differs from the
// check's own, time left out.
#include <gtest/gtest.h>

#include <vector>

#include "stress/finding/repeat.hpp"
#include "tests/stress/check/fake_check.hpp"

namespace quibbet::stress {
namespace {

const score_file file{2, 1, {5, -6, 1, 1, -1, -1}, 3, {}, {}};

// What the check saw of the fast solver: a list it wrote, or how it ended.
verdict checked(verdict::kind what, int code, const char* list = nullptr) {
    verdict v = shows(what, code);
    if (list) {
        v.wrote = true;
        v.actual = list;
    } else {
        v.fast_ended = "ended so";
    }
    return v;
}

outcome past_bound(const char* start) {
    outcome o = ended(verdict::kind::too_much, in_output_file);
    o.list.what = found_file::kind::too_big;
    o.list.text = start;
    return o;
}

// A run over the memory bound that ran to its end, its list written.
outcome over_memory_with(const char* list) {
    outcome o = wrote(list);
    o.what = verdict::kind::memory;
    return o;
}

TEST(Repeat, TheFirstRunThatDiffersFromTheChecksOwn) {
    using k = verdict::kind;
    verdict too_much = checked(k::too_much, in_output_file);
    too_much.output_start = "1 0 xx";
    const struct {
        const char* what;
        verdict v;
        std::vector<outcome> runs;
        int made;     // runs made
        int differs;  // the run that differs (its number: 1 is the check's), or 0
        const char* list;
    } rows[] = {
        {"a crash once in three runs", checked(k::signal, 11), {ended(k::signal, 11), wrote("1 0 \n")}, 2, 3, "1 0 \n"},
        {"the same list every time", checked(k::differ, 0, "0 1 \n"), {wrote("0 1 \n")}, repeat_runs + 1, 0, ""},
        {"another list in another environment",
         checked(k::differ, 0, "0 1 \n"),
         {wrote("0 1 \n"), wrote("0 1 \n"), wrote("0 1 \n"), wrote("1 1 \n")},
         repeat_runs + 1,
         repeat_runs + 2,
         "1 1 \n"},
        {"another status", checked(k::status, 3), {ended(k::status, 4)}, 1, 2, ""},
        {"runs out of time now and then",
         checked(k::status, 3),
         {ended(k::timeout), ended(k::waits), ended(k::status, 3)},
         repeat_runs + 1,
         0,
         ""},
        {"another 7.out past its bound", too_much, {past_bound("1 0 xx"), past_bound("1 0 xy")}, 2, 3, ""},
        {"over memory, once ended by a look and once at its end, its list written",
         checked(k::memory, 0),
         {over_memory_with("0 1 \n")},
         repeat_runs + 1,
         0,
         ""},
        {"over memory once, its list written the next time", checked(k::memory, 0), {wrote("0 1 \n")}, 1, 2, "0 1 \n"},
    };
    for (const auto& r : rows) {
        fake_check c;
        c.ran = [&](const fake_check::asked& a, int before) {
            EXPECT_TRUE(a.fast) << r.what;
            EXPECT_EQ(a.f, file) << r.what;
            return r.runs[std::min(static_cast<std::size_t>(before), r.runs.size() - 1)];
        };
        const repeated got = repeat(c, file, r.v);
        EXPECT_EQ(c.runs_made, r.made) << r.what;
        EXPECT_EQ(c.checks_made, 0) << r.what;
        for (std::size_t at = 0; at < c.log.size(); ++at)
            EXPECT_EQ(c.log[at].varied, at == static_cast<std::size_t>(repeat_runs)) << r.what << ", run " << at + 2;
        EXPECT_EQ(got.differ, r.differs != 0) << r.what;
        EXPECT_EQ(got.a.no, 1) << r.what;
        if (r.differs == 0) continue;
        EXPECT_EQ(got.b.no, r.differs) << r.what;
        EXPECT_EQ(got.b.varied, r.differs == repeat_runs + 2) << r.what;
        EXPECT_EQ(got.b.list, r.list) << r.what;
        EXPECT_FALSE(got.a == got.b) << r.what;
    }
}

// The runs that differ are said as they ended: a run that failed in
// words, a 7.out past its bound by its first bytes.
TEST(Repeat, TheRunsThatDifferAreSaidAsTheyEnded) {
    fake_check c;
    c.ran = [](const fake_check::asked&, int) { return ended(verdict::kind::status, 4); };
    repeated got = repeat(c, file, checked(verdict::kind::differ, 0, "0 1 \n"));
    ASSERT_TRUE(got.differ);
    EXPECT_EQ(got.a.list, "0 1 \n");
    EXPECT_EQ(got.a.what, verdict::kind::none);  // a list that differs from the reference's is a list like any
    EXPECT_EQ(got.b.ended, "exits with status 4");
    EXPECT_EQ(got.b.list, "");

    c.ran = [](const fake_check::asked&, int) { return past_bound("1 0 xy"); };
    verdict v = checked(verdict::kind::differ, 0, "0 1 \n");
    got = repeat(c, file, v);
    ASSERT_TRUE(got.differ);
    EXPECT_EQ(got.b.start, "1 0 xy");
}

// A finding about time is not repeated: time is not what a repeat
// compares.
TEST(Repeat, AFindingAboutTimeIsNotRepeated) {
    for (const verdict::kind what : {verdict::kind::timeout, verdict::kind::slow, verdict::kind::waits}) {
        fake_check c;
        EXPECT_FALSE(repeat(c, file, checked(what, 0)).differ);
        EXPECT_EQ(c.runs_made, 0);
    }
}

}  // namespace
}  // namespace quibbet::stress
