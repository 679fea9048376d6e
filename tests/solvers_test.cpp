// Seeded stress: random small score files, with ties common and scores at
// the 32-bit limits, through both solvers and the naive enumeration.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "tests/solvers.hpp"

namespace {

using namespace quibbet::testing;

struct random_file {
    int n;
    long long t;
    std::vector<std::vector<int>> turns;
};

random_file make(std::mt19937& rng, int turns) {
    random_file f;
    // n runs from 0 to 12, so files with empty rows come up too.
    f.n = static_cast<int>(rng() % 13);
    switch (rng() % 4) {
        case 0: f.t = INT_MAX - f.n; break;  // the largest t with n + t within 32 bits
        // From 0, where no position may count, to n + 2, longer than the whole row; the + 3 also
        // keeps the divisor above zero when n is 0.
        default: f.t = rng() % (f.n + 3);
    }
    // Drawn once per file, so all its turns share one kind of score.
    const int kind = static_cast<int>(rng() % 3);
    const int limits[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    for (int k = 0; k < turns; ++k) {
        std::vector<int> a(f.n);
        for (int& x : a) {
            if (kind == 0)
                x = static_cast<int>(rng() % 5) - 2;  // few values: many ties
            else if (kind == 1)
                x = limits[rng() % 7];
            else
                x = static_cast<int>(rng() % 2001) - 1000;
        }
        f.turns.push_back(a);
    }
    return f;
}

TEST(Stress, BothSolversMatchNaiveOnThreeTurns) {
    std::mt19937 rng(20261220);
    for (int round = 0; round < 4000; ++round) {
        const random_file f = make(rng, 3);
        // Three turns, since the brute-force solver reads three whatever m says.
        const std::string text = score_file(f.n, 3, f.t, f.turns);
        const std::string want = count_list(naive_counts(f.n, f.t, f.turns));
        // run_brute keeps its tables and n between calls, so a count carried over from an earlier
        // round would show here as a mismatch.
        const outcome fast = run_fast(text), brute = run_brute(text);
        // Errors are checked first: a failed run leaves its list empty, which for n = 0 would pass
        // for the right answer.
        ASSERT_EQ(fast.error, "") << text;
        ASSERT_EQ(brute.error, "") << text;
        ASSERT_EQ(fast.list, want) << text;
        ASSERT_EQ(brute.list, want) << text;
    }
}

TEST(Stress, FastSolverMatchesNaiveOnAnyTurnCount) {
    std::mt19937 rng(3);
    for (int round = 0; round < 3000; ++round) {
        // Zero to six turns; with none, the expected list is n zeros.
        const random_file f = make(rng, static_cast<int>(rng() % 7));
        const std::string text = score_file(f.n, static_cast<long long>(f.turns.size()), f.t, f.turns);
        const outcome fast = run_fast(text);
        ASSERT_EQ(fast.error, "") << text;
        ASSERT_EQ(fast.list, count_list(naive_counts(f.n, f.t, f.turns))) << text;
    }
}

}  // namespace
