#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "fast/monotonous_queue.hpp"

namespace {

using quibbet::fast::monotonous_queue;

monotonous_queue q;  // large: static, like the solver's

std::vector<std::pair<long long, int>> entries(const monotonous_queue& s) {
    std::vector<std::pair<long long, int>> e;
    for (int k = s.head; k <= s.tail; ++k) e.emplace_back(s.val[k], s.id[k]);
    return e;
}

using list = std::vector<std::pair<long long, int>>;

TEST(MonotonousQueue, DocumentedSequence) {
    q.init();
    EXPECT_EQ(entries(q), (list{{0, 0}}));
    q.push(5, 1);
    q.push(3, 2);
    q.push(3, 3);
    q.push(4, 4);
    EXPECT_EQ(entries(q), (list{{0, 0}, {3, 2}, {3, 3}, {4, 4}}));
    q.pop(3);  // in the queue but not at the front: nothing happens
    q.pop(5);  // not in the queue
    EXPECT_EQ(entries(q), (list{{0, 0}, {3, 2}, {3, 3}, {4, 4}}));
    q.pop(0);
    EXPECT_EQ(entries(q), (list{{3, 2}, {3, 3}, {4, 4}}));
    q.push(-1, 5);  // smaller than every entry
    EXPECT_EQ(entries(q), (list{{-1, 5}}));
    q.pop(5);  // now empty
    EXPECT_EQ(q.tail, q.head - 1);
    q.push(7, 6);  // the discard loop must stop at the empty queue
    EXPECT_EQ(entries(q), (list{{7, 6}}));
}

// The front after each step of the driver's window use, against a scan of
// the window: the smallest value at its earliest position.
TEST(MonotonousQueue, FrontIsWindowMinimumOverEverySmallCase) {
    std::mt19937 rng(5);
    const long long big[] = {LLONG_MIN / 4, -1, 0, 1, LLONG_MAX / 4};
    for (int size = 0; size <= 16; ++size)
        for (int t = 0; t <= size + 1; ++t)
            for (int round = 0; round < 30; ++round) {
                std::vector<long long> v(size + 1, 0);
                // Few values (ties), values far apart, or rising runs with
                // drops of any depth (discards of more than four entries).
                for (int i = 1; i <= size; ++i)
                    v[i] = round % 3 == 2   ? big[rng() % 5]
                           : round % 3 == 1 ? (rng() % 4 == 0 ? static_cast<long long>(rng() % 16) - 4 : 2 * i)
                                            : static_cast<long long>(rng() % 3) - 1;
                q.init();
                for (int i = 1; i <= size; ++i) {
                    q.pop(i - t - 1);
                    q.push(v[i], i);
                    int want = i;
                    for (int j = i; j >= 0 && j >= i - t; --j)
                        if (v[j] <= v[want]) want = j;
                    ASSERT_EQ(q.id[q.head], want) << "size " << size << " t " << t << " i " << i;
                    ASSERT_EQ(q.val[q.head], v[want]);
                    ASSERT_LE(q.tail - monotonous_queue::base, size);  // never above slot n
                }
            }
}

}  // namespace
