// The fast solver's pass over a score file, over any source of integers.
//
// run(next): next(int&) stores the next integer of the score file and
//   yields read_status::number, or yields end or out_of_range. Reads the
//   header into n, m and t, then every turn: for each right end i the window
//   queue's front gives the best admissible span ending at i, and the
//   incumbent (l, r] keeps the best of them by the shared rule; each turn's
//   winner goes to the Fenwick counter. Returns an empty message, or what is
//   wrong with the input.
// for_each_count(emit): hands the count list, in position order, to
//   emit(int).
//
// Cost: O(n) per turn besides two counter updates; O(n log n) for the
// counts. No allocation: the queue (1.2 MB) and the counter (0.4 MB) are
// static, so one pass runs at a time. The scores and prefix totals are not
// kept in tables: the queue holds every total still needed, and the
// incumbent's total is kept beside it.
#pragma once

#include "common/io.hpp"
#include "common/score.hpp"
#include "fast/fenwick.hpp"
#include "fast/monotonous_queue.hpp"
#include "fast/state.hpp"

namespace quibbet::fast {

extern monotonous_queue s;  // fast/tables.cpp

// The words for what stands where a number should (not number nor end).
constexpr const char* what_stands(read_status got) { return got == read_status::out_of_range ? not_int32 : not_number; }

template <class Next>
message run(Next&& next) {
    int* const header[] = {&n, &m, &t};
    for (int k = 0; k < 3; ++k)
        if (const read_status got = next(*header[k]); got != read_status::number) {
            n = 0;
            return got == read_status::end ? short_header(k) : bad_header(k, what_stands(got));
        }
    if (message p = header_problem(n, m, t, maxn - 1, true); !p.empty()) {
        n = 0;
        return p;
    }
    // Updates touch slots 1..n only.
    for (int i = 0; i <= n; ++i) sum[i] = 0;
    const int turns_in_file = m;
    // Turns of no positions change nothing and hold no scores.
    for (; m != 0 && n != 0; --m) {
        const int turn = turns_in_file - m + 1;
        s.init();
        l = 0;
        r = 0;
        long long best = 0, total = 0;  // the incumbent's total; the prefix total at i
        for (int i = 1; i <= n; ++i) {
            int x = 0;
            if (const read_status got = next(x); got != read_status::number)
                return got == read_status::end ? short_turn(turn, turns_in_file, i - 1, n)
                                               : bad_score(turn, i, n, what_stands(got));
            total += x;
            s.pop(i - t - 1);  // never below -2^31: i >= 1 and t < 2^31
            s.push(total, i);
            const long long cur = total - s.val[s.head];
            // Totals first: the lengths matter only on equal totals, and a
            // total below the incumbent's is by far the common case
            // (obligation 4 on `better`; the order of i is obligation 2).
            if (cur >= best && better(cur, i - s.id[s.head], best, r - l)) {
                r = i;
                l = s.id[s.head];
                best = cur;
            }
        }
        if (r != 0) {
            modify(l + 1, 1);
            modify(r + 1, -1);
        }
    }
    return {};
}

template <class Emit>
void for_each_count(Emit&& emit) {
    for (int i = 1; i <= n; ++i) emit(query(i));
}

}  // namespace quibbet::fast
