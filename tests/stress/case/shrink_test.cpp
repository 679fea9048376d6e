// The stress tester's shrinking, without processes: against predicates
// whose smallest file is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <set>

#include "common/score.hpp"

#include "stress/case/draw.hpp"
#include "stress/case/shrink.hpp"

namespace quibbet::stress {
namespace {

score_file file_of(int n, int t, std::vector<int> scores) { return score_file{n, t, std::move(scores), 3, {}, {}}; }

TEST(Shrink, ReachesTheSmallestFileOfEachPredicate) {
    const score_file start = file_of(4, 9, {5, -7, 2147483647, 3, 1, 1, 1, 1, -2147483648, 0, -2147483648, 9});
    struct row {
        const char* what;
        bool (*shows)(const score_file&);
        score_file smallest;
    } rows[] = {
        {"any file", [](const score_file&) { return true; }, file_of(0, 0, {})},
        {"n of 3 or more", [](const score_file& f) { return f.n >= 3; }, file_of(3, 0, std::vector<int>(9, 0))},
        {"t of 2 or more", [](const score_file& f) { return f.t >= 2; }, file_of(0, 2, {})},
        // A score of 1000 or more somewhere: one position, the least such score.
        {"a score of 1000 or more",
         [](const score_file& f) {
             for (const int v : f.scores)
                 if (v >= 1000) return true;
             return false;
         },
         file_of(1, 0, {1000, 0, 0})},
        // A negative score in the last turn: -1 there, via the all -1 turn.
        {"a negative score in the last turn",
         [](const score_file& f) {
             for (int i = 0; i < f.n; ++i)
                 if (f.at(2, i) < 0) return true;
             return false;
         },
         file_of(1, 0, {0, 0, -1})},
        // Below -2^31 + 10: the binary search keeps the sign and stops at
        // the limit.
        {"a score at most -2147483638",
         [](const score_file& f) {
             for (const int v : f.scores)
                 if (v <= INT_MIN + 10) return true;
             return false;
         },
         file_of(1, 0, {0, 0, INT_MIN + 10})},
    };
    for (const row& r : rows) {
        long long tries = 0;
        EXPECT_EQ(shrink(start, r.shows, tries).text(), r.smallest.text()) << r.what;
        EXPECT_GT(tries, 0) << r.what;
    }
}

// Minima that steps of one position or one score cannot reach, and a
// large t lowered in a bounded number of tries.
TEST(Shrink, LeavesLocalMinimaOfSingleSteps) {
    struct row {
        const char* what;
        score_file start;
        bool (*shows)(const score_file&);
        score_file smallest;
        long long most_tries;
    } rows[] = {
        // n = 4 or n = 1, never 2 or 3: no single drop from 4 goes.
        {"one of four positions", file_of(4, 1, std::vector<int>(12, 0)),
         [](const score_file& f) { return f.n == 4 || f.n == 1; }, file_of(1, 0, {0, 0, 0}), 40},
        // Two scores of a turn that sum past 2^31 - 1, as 32-bit prefix
        // totals would wrap: half the sum each, which no single score's
        // step reaches.
        {"a sum past 2^31 - 1", file_of(2, 2, {0, 0, 0, 0, 179833081, 1967650567}),
         [](const score_file& f) {
             for (int k = 0; k < f.m; ++k)
                 for (int i = 0; i + 1 < f.n; ++i)
                     if (static_cast<long long>(f.at(k, i)) + f.at(k, i + 1) > INT_MAX) return true;
             return false;
         },
         file_of(2, 0, {0, 0, 0, 0, 1073741824, 1073741824}), 200},
        // Three scores whose sum passes -2^31, where two can hold it once
        // one of them takes a third one's part.
        {"a sum past -2^31 in three scores", file_of(3, 3, {0, 0, 0, 0, 0, 0, -647611545, -354910323, -1144961781}),
         [](const score_file& f) {
             for (int k = 0; k < f.m; ++k) {
                 long long sum = 0;
                 for (int i = 0; i < f.n; ++i) sum += f.at(k, i);
                 if (sum < INT_MIN) return true;
             }
             return false;
         },
         file_of(2, 0, {0, 0, 0, 0, -1073741824, -1073741825}), 200},
        // The largest t the format allows, down to the least that shows.
        {"t of 5 or more from 2147483643", file_of(4, 2147483643, std::vector<int>(12, 1)),
         [](const score_file& f) { return f.t >= 5; }, file_of(0, 5, {}), 60},
    };
    for (const row& r : rows) {
        long long tries = 0;
        EXPECT_EQ(shrink(r.start, r.shows, tries).text(), r.smallest.text()) << r.what;
        EXPECT_LE(tries, r.most_tries) << r.what;
    }
}

// Where fewer turns are allowed, they go too.
TEST(Shrink, DropsTurnsWhereAllowed) {
    score_file f{2, 1, {5, 6, 7, 8, 9, 10, 11, 12}, 4, {}, {}};
    long long tries = 0;
    const auto shows = [](const score_file& c) {
        for (const int v : c.scores)
            if (v >= 11) return true;
        return false;
    };
    EXPECT_EQ(shrink(f, shows, tries, 0).text(), "1 1 0\n11 \n");
    EXPECT_EQ(shrink(f, shows, tries, 3).m, 3);
}

// A fault from a size on (a table of 1000 counts, 16-bit indices, a table
// of n times t cells) is kept at the least size that shows it, as a search
// over every size finds it: one position or one t less no longer shows it.
TEST(Shrink, KeepsAFaultOfSizeAtItsLeastSize) {
    const struct {
        const char* what;
        bool (*shows)(long long n, long long t);
        int n, t;  // the file it starts from
    } rows[] = {
        {"n from 1001", [](long long n, long long) { return n >= 1001; }, 5000, 5000},
        {"n from 65537", [](long long n, long long) { return n >= 65537; }, 70000, 3},
        {"n from 2000 and t from 300", [](long long n, long long t) { return n >= 2000 && t >= 300; }, 9000, 9000},
        {"n t from 12502", [](long long n, long long t) { return n * t >= 12502; }, 20000, 20000},
    };
    for (const auto& r : rows) {
        long long tries = 0;
        const score_file kept = shrink(
            file_of(r.n, r.t, std::vector<int>(3 * static_cast<std::size_t>(r.n), 1)),
            [&](const score_file& c) { return r.shows(c.n, c.t); }, tries, 3);
        long long least_n = 0, least_t = 0;
        while (!r.shows(least_n, kept.t)) ++least_n;
        while (!r.shows(kept.n, least_t)) ++least_t;
        EXPECT_EQ(kept.n, least_n) << r.what;
        EXPECT_EQ(kept.t, least_t) << r.what;
        EXPECT_LT(tries, 400) << r.what;
    }
}

// The same where what shows it lies past the size: a count table of 1000,
// and a span over position 1001 (a positive score at most t - 1 after
// it). The file starts where cutting blocks leaves it: its one positive
// score last, at 1021, and t = 21; the least file has 1001 positions, as
// no smaller file shows it.
TEST(Shrink, KeepsAFaultOfSizeWithItsCauseAtTheEnd) {
    std::vector<int> scores(3 * 1021, 0);
    scores[1020] = 2;
    long long tries = 0;
    const score_file kept = shrink(
        file_of(1021, 21, scores),
        [](const score_file& c) {
            if (c.n < 1001) return false;
            for (int k = 0; k < c.m; ++k)
                for (int i = 1000; i < c.n && i - 1000 < c.t; ++i)
                    if (c.at(k, i) > 0) return true;
            return false;
        },
        tries, 3);
    EXPECT_EQ(kept.n, 1001);
    EXPECT_EQ(kept.t, 1);
    EXPECT_LT(tries, 400);
}

// A file of more than 512 scores (3 turns of 256) loses its scores by
// blocks of a turn, halving down to an eighth of it: of the one turn that
// must keep a positive score at position 101, the block of 32 holding it
// stays as it was, all else goes to 0. And the shrink ends: a step that
// never would (one walking backwards, round candidates seen before) is
// cut short by the stop asked before each candidate, and said.
TEST(Shrink, ALargeFileLosesItsScoresByBlocksAndEnds) {
    const int n = 256;
    long long tries = 0, asked = 0;
    bool stopped = false;
    const score_file kept = shrink(
        file_of(n, n, std::vector<int>(3 * n, 7)), [&](const score_file& c) { return c.n == n && c.at(1, 100) > 0; },
        tries, turns, [&] { return ++asked > 100000; }, &stopped);
    EXPECT_FALSE(stopped) << asked << " candidates";
    score_file smallest = file_of(n, 0, std::vector<int>(3 * n, 0));
    for (int i = 96; i < 128; ++i) smallest.at(1, i) = 7;
    EXPECT_EQ(kept.text(), smallest.text());
    EXPECT_LT(tries, 100);
}

// Whether the positions of `part` (each a column of scores, one a turn)
// are some of those of `whole`, in their order.
bool positions_of(const score_file& part, const score_file& whole) {
    if (part.m != whole.m || part.scores.size() != static_cast<std::size_t>(part.m) * part.n) return false;
    int j = 0;
    for (int i = 0; i < part.n; ++i, ++j) {
        auto same = [&](int at) {
            for (int k = 0; k < part.m; ++k)
                if (part.at(k, i) != whole.at(k, at)) return false;
            return true;
        };
        while (j < whole.n && !same(j)) ++j;
        if (j == whole.n) return false;
    }
    return true;
}

// A fault stuck at a few positions (it shows on `least` of the original's
// positions or more, with their scores as they are): where no single
// position goes, the shrink keeps one, or two side by side, of those it
// has; every file it tries with fewer positions is made of the positions
// of the file it came from, none from past its end.
TEST(Shrink, FewerPositionsAreAlwaysSomeOfThoseThere) {
    score_file start = file_of(7, 2, {});
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < start.n; ++i) start.scores.push_back(10 * (k + 1) + i + 1);  // no two alike
    for (const int least : {2, 3, 4}) {
        score_file now = start;  // the file the shrink holds
        std::vector<std::string> strays;
        long long tries = 0;
        const score_file kept = shrink(
            start,
            [&](const score_file& c) {
                if (c.n != now.n && !positions_of(c, now)) strays.push_back(c.text());
                const bool shows = c.n >= least && positions_of(c, start);
                if (shows) now = c;
                return shows;
            },
            tries);
        EXPECT_EQ(kept.n, least) << least;
        EXPECT_TRUE(positions_of(kept, start)) << least;
        EXPECT_TRUE(strays.empty()) << "stuck at " << least << ", tried " << (strays.empty() ? "" : strays.front());
    }
}

// About 32 tries for the score itself, a few more for the other steps.
TEST(Shrink, TakesAboutThirtyTriesForOneLargeScore) {
    long long tries = 0;
    const score_file f = shrink(
        file_of(1, 0, {2147483647, 0, 0}), [](const score_file& c) { return c.n == 1 && c.at(0, 0) >= 123456789; },
        tries);
    EXPECT_EQ(f.at(0, 0), 123456789);
    EXPECT_LT(tries, 48);
}

}  // namespace
}  // namespace quibbet::stress
