#include "brute/solver.hpp"

#include <algorithm>

#include "common/score.hpp"

namespace quibbet::brute {

std::string count(std::istream& in, tables& tb, int& n) {
    int m = 0, t = 0;
    n = 0;
    int* const header[] = {&n, &m, &t};
    for (int k = 0; k < 3; ++k)
        if (!(in >> *header[k])) {
            n = 0;
            if (in.eof()) return short_header(k);
            return std::string("header: ") + header_names[k] + " is not a 32-bit integer";
        }
    if (std::string p = header_problem(n, m, t, maxn - 1, false); !p.empty()) {
        n = 0;
        return p;
    }
    std::fill(tb.cnt, tb.cnt + n + 1, 0);
    for (m = turns; m != 0; --m) {
        int l = 0, r = 0;
        tb.ex[0] = 0;
        for (int i = 1; i <= n; ++i) {
            if (!(in >> tb.a[i])) {
                const int turn = turns - m + 1;
                if (in.eof()) return short_turn(turn, turns, i - 1, n);
                return "turn " + std::to_string(turn) + ": score " + std::to_string(i) + " of " +
                       std::to_string(n) + " is not a 32-bit integer";
            }
            tb.ex[i] = tb.ex[i - 1] + tb.a[i];
        }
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

void put(const tables& tb, int n, std::FILE* out) {
    for (int i = 1; i <= n; ++i) {
        std::fprintf(out, "%d", tb.cnt[i]);
        std::putc(' ', out);
    }
}

}  // namespace quibbet::brute
