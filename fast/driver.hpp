// The fast solver's pass over a score file, over any source of integers.
//
// run(next): next(int&) stores the next integer of the score file and
// yields read_status::number, or yields end or out_of_range. For each right end i the window queue's front gives the best
// admissible span ending at i; the incumbent keeps the best of them by the
// shared rule, and each turn's winner goes to the Fenwick counter. O(n) per
// turn besides two counter updates. put(emit) hands the count list, in
// position order, to emit(int), O(n log n).
//
// The tables are static (the queue's 1.2 MB and the counter's 0.4 MB); one
// pass at a time.
#pragma once

#include <string>

#include "common/io.hpp"
#include "common/score.hpp"
#include "fast/fenwick.hpp"
#include "fast/limits.hpp"
#include "fast/monotonous_queue.hpp"

namespace quibbet::fast {

inline int m = 0;         // turns still to process
inline int t = 0;         // longest admissible span
inline int l = 0, r = 0;  // the last turn's best span (l, r]
inline monotonous_queue s;

// The hot loop keeps the score, the prefix total and the incumbent in
// registers: no table of scores or totals, since the queue holds every
// total that is still needed and the incumbent's total is kept with it.

// Returns an empty string, or what is wrong with the input; n, the header's
// position count, bounds the counts afterwards.
template <class Next>
std::string run(Next&& next) {
    int* const header[] = {&n, &m, &t};
    for (int k = 0; k < 3; ++k)
        if (const read_status got = next(*header[k]); got != read_status::number) {
            n = 0;
            return got == read_status::end ? short_header(k) : bad_header(k, not_int32);
        }
    if (std::string p = header_problem(n, m, t, maxn - 1, true); !p.empty()) {
        n = 0;
        return p;
    }
    // Updates touch slots 1..n only.
    for (int i = 0; i <= n; ++i) sum[i] = 0;
    // A window at least as long as the row drops nothing; clamping keeps
    // i - t - 1 clear of overflow.
    if (t > n) t = n;
    const int turns = m;
    // Turns of no positions change nothing and hold no scores.
    for (; m != 0 && n != 0; --m) {
        s.init();
        int bl = 0, br = 0;
        long long best = 0, total = 0;
        for (int i = 1; i <= n; ++i) {
            int x;
            if (const read_status got = next(x); got != read_status::number)
                return got == read_status::end ? short_turn(turns - m + 1, turns, i - 1, n)
                                               : bad_score(turns - m + 1, i, n, not_int32);
            total += x;
            s.pop(i - t - 1);
            s.push(total, i);
            const long long cur = total - s.val[s.head];
            // Totals first: the lengths matter only on equal totals, and a
            // total below the incumbent's is by far the common case.
            if (cur >= best && better(cur, i - s.id[s.head], best, br - bl)) {
                br = i;
                bl = s.id[s.head];
                best = cur;
            }
        }
        l = bl;
        r = br;
        if (r != 0) {
            modify(l + 1, 1);
            modify(r + 1, -1);
        }
    }
    return {};
}

template <class Emit>
void put(Emit&& emit) {
    for (int i = 1; i <= n; ++i) emit(query(i));
}

}  // namespace quibbet::fast
