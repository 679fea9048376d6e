/*
 * Checks the table of point updates and prefix queries when used to count spans: each span adds 1
 * at its first position and takes 1 off just past its last, so query(i) gives the number of spans
 * over i. The table and its size are globals shared by the tests, so reset must come before any
 * use of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "fast/fenwick.hpp"
#include "fast/monotonous_queue.hpp"

namespace {

using namespace quibbet::fast;

void reset(int size) {
    n = size;
    std::memset(sum, 0, sizeof sum);
}

void add(int l, int r) {  // positions l+1..r, as the driver issues it
    modify(l + 1, 1);
    modify(r + 1, -1);
}

TEST(Fenwick, DocumentedSpans) {
    reset(5);
    EXPECT_EQ(query(0), 0);
    add(0, 3);
    add(2, 5);  // reaches the end: only the +1 lands
    // The spans cover 1..3 and 3..5, so only position 3 counts 2.
    const int want[] = {1, 1, 2, 1, 1};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(query(i), want[i - 1]) << i;
    EXPECT_EQ(query(0), 0);
    EXPECT_EQ(sum[0], 0u);  // slot 0 is never touched
}

TEST(Fenwick, MatchesNaiveCountsOverEverySmallSize) {
    std::mt19937 rng(11);
    for (int size = 1; size <= 40; ++size)
        for (int round = 0; round < 20; ++round) {
            reset(size);
            std::vector<int> naive(size + 1, 0);
            const int spans = static_cast<int>(rng() % 12);
            for (int k = 0; k < spans; ++k) {
                const int l = static_cast<int>(rng() % size);
                // Drawn from l+1..size, so no span is empty and some reach the end.
                const int r = l + 1 + static_cast<int>(rng() % (size - l));
                add(l, r);
                for (int i = l + 1; i <= r; ++i) ++naive[i];
            }
            for (int i = 1; i <= size; ++i) ASSERT_EQ(query(i), naive[i]) << "size " << size << " at " << i;
        }
}

TEST(Fenwick, LargestTableAndManyTurns) {
    reset(maxn - 1);
    for (int k = 0; k < 1000; ++k) add(0, maxn - 1);
    // Covers the last position alone, which then counts 1001.
    add(maxn - 2, maxn - 1);
    EXPECT_EQ(query(1), 1000);
    EXPECT_EQ(query(maxn - 2), 1000);
    EXPECT_EQ(query(maxn - 1), 1001);
}

}  // namespace

// The stated preconditions stop a sanitized build (which defines
// QUIBBET_CHECKS); a release build does not test them.
TEST(Preconditions, StopACheckedBuild) {
#if defined(QUIBBET_CHECKS)
    // With size 5, 0 and 6 are the nearest indices out of range.
    reset(5);
    EXPECT_DEATH(modify(0, 1), "precondition failed");
    EXPECT_DEATH(query(6), "precondition failed");
    static quibbet::fast::monotonous_queue q;
    q.init();
    // init leaves one entry, at position 0.
    q.pop(0);  // now empty
    EXPECT_DEATH(q.pop(0), "precondition failed");
#else
    GTEST_SKIP() << "preconditions are checked only in builds with QUIBBET_CHECKS";
#endif
}
