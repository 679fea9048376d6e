// Monotonous queue: the sliding-window minimum of prefix totals.
//
// Entries (val, id) occupy slots head..tail; the queue is empty when
// tail == head - 1. With positions pushed in increasing order, id strictly
// increases and val never decreases from front to back, and of equal values
// the earlier position stands nearer the front: the front, val[head] and
// id[head], is the window's smallest total at its earliest position.
// The first entry sits at slot `base`, so that the three slots below any
// entry exist (push reads them, and ignores those below head).
//
// Cost: push is amortised O(1) (each entry leaves the back at most once),
// pop and init O(1). Static tables of maxn + base slots, no allocation.
// Preconditions: at most maxn - 1 pushes after an init; pop on a queue that
// holds at least one entry.
#pragma once

#include "common/check.hpp"
#include "fast/state.hpp"

namespace quibbet::fast {

struct monotonous_queue {
    static constexpr int base = 3;  // slot of the first entry

    long long val[maxn + base];
    int head;
    int tail;
    int id[maxn + base];

    // One entry: the empty prefix, total 0 at position 0.
    void init() {
        for (int k = 0; k < base; ++k) val[k] = 0;  // read by push, never used
        head = base;
        tail = base;
        id[base] = 0;
        val[base] = 0;
    }

    // Appends (v, i) after discarding every back entry with a value strictly
    // greater than v; entries equal to v stay in front of it (obligation 3
    // on `better`, common/score.hpp).
    void push(long long v, int i) {
        QUIBBET_EXPECT(tail - base < maxn - 1);
        int k = tail;
        // Whether anything goes is a branch: on rising runs it is always
        // "no" and costs nothing, and taken it keeps the discard off the
        // chain from one push to the next. How many go (on random data one
        // to three for most discards) is what a loop's exit mispredicts, so
        // the next three are counted without branches: values never
        // decrease from the front, so those above v are a run at the back.
        if (k >= head && val[k] > v) {
            const int more = ((k - 1 >= head) & (val[k - 1] > v)) + ((k - 2 >= head) & (val[k - 2] > v)) +
                             ((k - 3 >= head) & (val[k - 3] > v));
            k -= 1 + more;
            if (more == 3)  // rare: a longer discard
                while (k >= head && val[k] > v) --k;
        }
        tail = k + 1;
        val[tail] = v;
        id[tail] = i;
    }

    // Drops the front entry when it is position i; otherwise does nothing.
    void pop(int i) {
        QUIBBET_EXPECT(head <= tail);
        if (id[head] == i) ++head;
    }
};

}  // namespace quibbet::fast
