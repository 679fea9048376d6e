#include "brute/solver.hpp"

#include <algorithm>
#include <climits>

#include "common/score.hpp"

namespace quibbet::brute {

namespace {

enum class token { number, end, out_of_range, not_number };

// One integer from `in`, as the stream's extraction takes it (white space,
// an optional sign, digits). Yields end when only white space is left. A
// failed extraction stores the nearest limit for a number out of range, 0
// where no number stands.
token take(std::istream& in, int& x) {
    in >> std::ws;
    if (in.peek() == std::char_traits<char>::eof()) return token::end;
    int v = 0;
    if (in >> v) {
        x = v;
        return token::number;
    }
    return v == INT_MAX || v == INT_MIN ? token::out_of_range : token::not_number;
}

const char* what(token got) { return got == token::out_of_range ? not_int32 : not_number; }

}  // namespace

message count(std::istream& in, tables& tb, int& n) {
    int m = 0, t = 0;
    n = 0;
    int* const header[] = {&n, &m, &t};
    for (int k = 0; k < 3; ++k)
        if (const token got = take(in, *header[k]); got != token::number) {
            n = 0;
            return got == token::end ? short_header(k) : bad_header(k, what(got));
        }
    if (message p = header_problem(n, m, t, maxn - 1, false); !p.empty()) {
        n = 0;
        return p;
    }
    std::fill(tb.cnt, tb.cnt + n + 1, 0);
    for (m = turns_read; m != 0; --m) {
        const int turn = turns_read - m + 1;
        int l = 0, r = 0;
        tb.ex[0] = 0;
        for (int i = 1; i <= n; ++i) {
            if (const token got = take(in, tb.a[i]); got != token::number)
                return got == token::end ? short_turn(turn, turns_read, i - 1, n) : bad_score(turn, i, n, what(got));
            tb.ex[i] = tb.ex[i - 1] + tb.a[i];
        }
        // Increasing l', then r': obligation 2 on `better`.
        for (int lo = 0; lo <= n; ++lo) {
            const int hi = t >= n - lo ? n : lo + t;
            for (int hi2 = lo; hi2 <= hi; ++hi2)
                if (better(tb.ex[hi2] - tb.ex[lo], hi2 - lo, tb.ex[r] - tb.ex[l], r - l)) {
                    l = lo;
                    r = hi2;
                }
        }
        for (int j = l + 1; j <= r; ++j) ++tb.cnt[j];
    }
    return {};
}

void write_counts(const tables& tb, int n, std::FILE* out) {
    for (int i = 1; i <= n; ++i) {
        std::fprintf(out, "%d", tb.cnt[i]);
        std::putc(' ', out);
    }
}

}  // namespace quibbet::brute
