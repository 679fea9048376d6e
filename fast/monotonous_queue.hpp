// Monotonous queue: the sliding-window minimum of prefix totals.
//
// Entries (val, id) occupy slots head..tail; the queue is empty when
// tail == head - 1. With positions pushed in increasing order, id strictly
// increases and val never decreases from front to back, and of equal values
// the earlier position stands nearer the front: the front, val[head] and
// id[head], is the window's smallest total at its earliest position.
//
// Cost: push is amortised O(1) (each entry leaves the back at most once),
// pop and init O(1). Static tables of maxn slots, no allocation.
// Preconditions: at most maxn - 1 pushes after an init; pop on a queue that
// holds at least one entry.
#pragma once

#include "fast/limits.hpp"

namespace quibbet::fast {

struct monotonous_queue {
    long long val[maxn];
    int head;
    int tail;
    int id[maxn];

    // One entry: the empty prefix, total 0 at position 0.
    void init() {
        head = 0;
        tail = 0;
        id[0] = 0;
        val[0] = 0;
    }

    // Appends (v, i) after discarding every back entry with a value strictly
    // greater than v; entries equal to v stay in front of it.
    void push(long long v, int i) {
        int k = tail;
        while (k >= head && val[k] > v) --k;
        tail = k + 1;
        val[tail] = v;
        id[tail] = i;
    }

    // Drops the front entry when it is position i; otherwise does nothing.
    void pop(int i) {
        if (id[head] == i) ++head;
    }
};

}  // namespace quibbet::fast
