// The selection rule's cases, through both solvers' counting.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/solvers.hpp"

namespace {

using namespace quibbet::testing;

struct rule_case {
    const char* name;
    int n;
    int t;
    std::vector<std::vector<int>> turns;
    std::vector<int> counts;
};

TEST(Rule, TableOfTurns) {
    const rule_case cases[] = {
        {"equal spans: smallest r", 5, 2, {{1, -1, 1, -1, 1}}, {1, 0, 0, 0, 0}},
        {"too long, then tie", 3, 2, {{2, -1, 2}}, {1, 0, 0}},
        {"whole row admissible", 3, 3, {{2, -1, 2}}, {1, 1, 1}},
        {"all negative", 2, 0, {{-1, -2}}, {0, 0}},
        {"all negative, long t", 2, 5, {{-1, -2}}, {0, 0}},
        {"zero total: longest", 3, 2, {{0, 0, 0}}, {1, 1, 0}},
        {"two turns, longest of equal totals", 6, 3, {{2, -5, 1, 1, 1, -9}, {3, -1, -1, 3, 0, 0}}, {0, 0, 1, 2, 2, 1}},
        {"t = 0", 3, 0, {{5, 5, 5}, {1, 2, 3}}, {0, 0, 0}},
        {"span ends at n", 4, 2, {{-1, -1, 2, 2}}, {0, 0, 1, 1}},
        {"t above n", 3, INT_MAX, {{1, 1, 1}}, {1, 1, 1}},
        {"totals beyond 32 bits", 3, 3, {{INT_MAX, INT_MAX, INT_MIN}}, {1, 1, 0}},
        {"negative totals beyond 32 bits", 4, 4, {{INT_MIN, INT_MIN, 1, INT_MIN}}, {0, 0, 1, 0}},
        {"n = 0", 0, 3, {{}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = count_list(c.counts);
        // The fast solver with the header's m ...
        const outcome fast = run_fast(score_file(c.n, static_cast<long long>(c.turns.size()), c.t, c.turns));
        EXPECT_EQ(fast.error, "");
        EXPECT_EQ(fast.list, want);
        // ... and the brute-force solver with its three turns, padded with
        // turns that change nothing.
        auto three = c.turns;
        while (three.size() < 3) three.push_back(std::vector<int>(c.n, -5));
        const outcome brute = run_brute(score_file(c.n, 3, c.t, three));
        EXPECT_EQ(brute.error, "");
        EXPECT_EQ(brute.list, want);
    }
}

TEST(Rule, FastSolverWithoutTurns) {
    EXPECT_EQ(run_fast("4 0 2").list, "0 0 0 0 ");
    EXPECT_EQ(run_fast("0 5 2").list, "");
}

TEST(Rule, BruteForceSolverReadsThreeTurnsWhateverM) {
    // m = 10 but only three turns follow, then text that is never read.
    EXPECT_EQ(run_brute("5 10 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n-5 -5 -5 -5 -5\nnot read").list, "1 1 1 0 0 ");
    EXPECT_EQ(run_brute("2 -7 2\n1 1\n1 1\n1 1").list, "3 3 ");  // m is never used
}

}  // namespace
