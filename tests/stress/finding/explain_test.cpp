// The turns of a kept file alone, with a check that runs no process: each
// turn given to both solvers as they are, the spans they choose drawn, and
// what the turns show together said first.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stress/finding/explain.hpp"
#include "tests/stress/check/fake_check.hpp"

namespace quibbet::stress {
namespace {

// The one-turn list of n positions whose span is (l, r].
outcome span(int n, int l, int r, const char* end = " \n") {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i > 0 ? " " : "") + (i >= l && i < r ? "1" : "0");
    return wrote(list + end);
}

// A check whose solvers answer turn k alone (the turn whose scores they
// are given first) with ref[k] and fast[k].
fake_check answering(const score_file& f, std::vector<outcome> ref, std::vector<outcome> fast) {
    fake_check c;
    c.ran = [f, ref = std::move(ref), fast = std::move(fast)](const fake_check::asked& a, int) {
        for (int k = 0; k < f.m; ++k) {
            bool is = true;
            for (int i = 0; i < f.n; ++i) is = is && a.f.at(0, i) == f.at(k, i);
            const std::vector<outcome>& answers = a.fast ? fast : ref;
            if (is) return answers[static_cast<std::size_t>(k) % answers.size()];
        }
        ADD_FAILURE() << "a run of no turn of the file: " << a.f.text();
        return outcome{};
    };
    return c;
}

const score_file three{3, 3, {1, 2, -5, 3, -1, 4, -2, 6, 1}, 3, {}, {}};

// The whole explanation of a fault in turn 2, drawn: each turn, its
// positions and scores, each solver's span under them and in words.
TEST(Explain, AFaultInTurnTwoIsDrawnTurnByTurn) {
    fake_check c =
        answering(three, {span(3, 0, 2), span(3, 2, 3), span(3, 1, 2)}, {span(3, 0, 2), span(3, 0, 3), span(3, 1, 2)});
    EXPECT_EQ(explain(c, three, false),
              "each turn alone, through both solvers: the spans differ in turn 2\n"
              "turn 1 of 3 (t = 3): the same span\n"
              "  position      1  2  3\n"
              "  score         1  2 -5\n"
              "  brute-force  =====     (0, 2]: positions 1..2, total 3, length 2\n"
              "  fast         =====     (0, 2]: positions 1..2, total 3, length 2\n"
              "turn 2 of 3 (t = 3): the spans differ  <--\n"
              "  position      1  2  3\n"
              "  score         3 -1  4\n"
              "  brute-force        ==  (2, 3]: position 3, total 4, length 1\n"
              "  fast         ========  (0, 3]: positions 1..3, total 6, length 3\n"
              "turn 3 of 3 (t = 3): the same span\n"
              "  position      1  2  3\n"
              "  score        -2  6  1\n"
              "  brute-force     ==     (1, 2]: position 2, total 6, length 1\n"
              "  fast            ==     (1, 2]: position 2, total 6, length 1\n");
    // Each turn alone to each solver: the brute-force solver's with two
    // turns more that choose no span, the fast solver's alone.
    ASSERT_EQ(c.log.size(), 6u);
    for (const fake_check::asked& a : c.log) {
        EXPECT_EQ(a.f.m, a.fast ? 1 : 3);
        EXPECT_EQ(a.f.t, 3);
        for (int k = 1; k < a.f.m; ++k)
            for (int i = 0; i < a.f.n; ++i) EXPECT_EQ(a.f.at(k, i), -1);
    }
}

// What the turns show together, said first.
TEST(Explain, WhatTheTurnsShowTogetherIsSaidFirst) {
    using k = verdict::kind;
    const outcome a = span(3, 0, 2), b = span(3, 2, 3), none = span(3, 0, 0);
    const struct {
        const char* what;
        std::vector<outcome> ref, fast;
        const char* header;
    } rows[] = {
        {"a crash on turn 2",
         {a, b, a},
         {a, ended(k::status, 3), a},
         "each turn alone, through both solvers: the fast solver fails on turn 2\n"},
        {"a crash on turn 2, another span in turn 3",
         {a, b, a},
         {a, ended(k::status, 3), b},
         "each turn alone, through both solvers: the fast solver fails on turn 2; the spans differ in turn 3\n"},
        {"a crash on every turn",
         {a},
         {ended(k::status, 3)},
         "each turn alone: the fast solver fails on every turn: it exits with status 3\n"},
        {"a crash on every turn, each its own way",
         {a},
         {ended(k::status, 3), ended(k::status, 4), ended(k::status, 3)},
         "each turn alone: the fast solver fails on every turn, each as said below\n"},
        {"a list that is no span",
         {a, b, a},
         {a, b, wrote("1 0 1 \n")},
         "each turn alone, through both solvers: the spans differ in turn 3\n"},
        {"the same spans, other bytes",
         {a, b, none},
         {a, b, span(3, 0, 0, "\n")},
         "each turn alone: the same span from both solvers, but not the same list: on turn 3, the same counts, but "
         "the bytes differ from byte 6 on (expected ' \\n', got '\\n')\n"},
        {"the same every turn",
         {a, b, none},
         {a, b, none},
         "each turn alone: the same span from both solvers, so the fault shows only across turns (does the solver "
         "keep something from one turn to the next?)\n"},
    };
    for (const auto& r : rows) {
        fake_check c = answering(three, r.ref, r.fast);
        const std::string said = explain(c, three, false);
        EXPECT_EQ(said.substr(0, said.find('\n') + 1), r.header) << r.what;
    }
    // How it failed or what it wrote, on the turn.
    fake_check c = answering(three, {a}, {a, ended(k::status, 3), wrote("1 0 1 \n")});
    const std::string said = explain(c, three, false);
    EXPECT_NE(said.find("\n  fast                   on this turn alone it exits with status 3\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\n  fast                   on this turn alone its list is not one span: '1 0 1  '\n"),
              std::string::npos)
        << said;
}

// A file of one turn (--large) right to the byte is said so; a file of
// many turns shows the first 40 alone, and of those past 20 only the ones
// whose spans differ; a file too wide to draw has its spans in words.
TEST(Explain, ManyTurnsAndWideFilesAreCut) {
    const score_file one{3, 3, {1, 2, -5}, 1, {}, {}};
    fake_check c = answering(one, {span(3, 0, 2)}, {span(3, 0, 2)});
    std::string said = explain(c, one, true);
    EXPECT_EQ(said.substr(0, said.find('\n') + 1),
              "each turn alone: the same span and the same list from both solvers\n");
    EXPECT_NE(said.find("\n  reference  ===     (0, 2]"), std::string::npos) << said;
    EXPECT_EQ(c.log.front().f.m, 1);  // a reference of --large reads the turn alone

    score_file many{1, 1, {}, 45, {}, {}};
    for (int k = 0; k < many.m; ++k) many.scores.push_back(k);
    std::vector<outcome> ref(45, span(1, 0, 1)), fast = ref;
    fast[30] = fast[44] = span(1, 0, 0);
    c = answering(many, ref, fast);
    said = explain(c, many, true);
    EXPECT_EQ(said.substr(0, said.find('\n') + 1),
              "each turn alone (the first 40 of 45 turns; the others not run alone), through both solvers: the spans "
              "differ in turn 31\n");
    EXPECT_EQ(c.runs_made, 80);
    EXPECT_NE(said.find("turn 31 of 45"), std::string::npos) << said;
    EXPECT_EQ(said.find("turn 30 of 45"), std::string::npos) << said;

    score_file wide{40, 0, std::vector<int>(120, -100000), 3, {}, {}};
    c = answering(wide, {span(40, 0, 0)}, {span(40, 0, 1)});
    said = explain(c, wide, false);
    EXPECT_EQ(said.find("\n  position"), std::string::npos) << said;
    EXPECT_NE(said.find("\n  brute-force  no span\n  fast         (0, 1]: position 1, total -100000, length 1\n"),
              std::string::npos)
        << said;

    const score_file empty{0, 0, {}, 0, {}, {}};
    c = fake_check{};
    EXPECT_EQ(explain(c, empty, true), "");
    EXPECT_EQ(c.runs_made, 0);
}

// The span a one-turn count list shows, or that it shows none.
TEST(Explain, SpanOfAOneTurnList) {
    struct row {
        const char* list;
        int n;
        bool one;
        int l, r;
    } rows[] = {
        {"1 1 0 ", 3, true, 0, 2},    {"0 0 1 ", 3, true, 2, 3},   {"0 0 ", 2, true, 0, 0}, {"", 0, true, 0, 0},
        {"0 1 0 1 ", 4, false, 0, 0}, {"2 0 ", 2, false, 0, 0},    {"1 1", 3, false, 0, 0}, {"1 1 1 1", 3, false, 0, 0},
        {"1 x ", 2, false, 0, 0},     {"1\n1\r\n", 2, true, 0, 2},
    };
    for (const row& w : rows) {
        int l = -1, r = -1;
        EXPECT_EQ(span_of(w.list, w.n, l, r), w.one) << w.list;
        if (w.one) {
            EXPECT_EQ(std::make_pair(l, r), std::make_pair(w.l, w.r)) << w.list;
        }
    }
}

}  // namespace
}  // namespace quibbet::stress
