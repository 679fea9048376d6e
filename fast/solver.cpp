#include "fast/solver.hpp"

#include <cstring>

#include "common/io.hpp"
#include "common/report.hpp"
#include "common/score.hpp"
#include "fast/fenwick.hpp"
#include "fast/monotonous_queue.hpp"

namespace quibbet::fast {

namespace {

int m = 0;           // turns still to process
int t = 0;           // longest admissible span
int l = 0, r = 0;    // incumbent span (l, r] of the current turn
int a[maxn];         // the current turn's scores
long long ex[maxn];  // the current turn's prefix totals, ex[0] = 0
monotonous_queue s;

// What a failed read means: the system's error, or `otherwise` at the end.
std::string input_problem(std::FILE* in, const std::string& otherwise) {
    if (int err = read_error(in)) return reason(err);
    return otherwise;
}

}  // namespace

std::string count(std::FILE* in) {
    static const char* const names[] = {"n", "m", "t"};
    int* const header[] = {&n, &m, &t};
    for (int k = 0; k < 3; ++k)
        if (!read(*header[k], in))
            return input_problem(in, std::string("header is incomplete: it ends before ") + names[k]);
    if (std::string p = header_problem(n, m, t, maxn - 1, true); !p.empty()) return p;

    // Updates touch slots 1..n only.
    std::memset(sum, 0, sizeof(unsigned) * static_cast<unsigned>(n + 1));
    ex[0] = 0;
    // A window at least as long as the row drops nothing; clamping keeps
    // i - t - 1 clear of overflow.
    if (t > n) t = n;
    const int turns = m;
    // Turns of no positions change nothing and hold no scores.
    for (; m != 0 && n != 0; --m) {
        s.init();
        l = 0;
        r = 0;
        long long best = 0;
        for (int i = 1; i <= n; ++i) {
            if (!read(a[i], in))
                return input_problem(in, short_turn(turns - m + 1, turns, i - 1, n));
            ex[i] = ex[i - 1] + a[i];
            s.pop(i - t - 1);
            s.push(ex[i], i);
            const long long cur = ex[i] - s.val[s.head];
            if (better(cur, i - s.id[s.head], best, r - l)) {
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

void put(std::FILE* out) {
    for (int i = 1; i <= n; ++i) {
        write(query(i), out);
        putch(' ', out);
    }
}

}  // namespace quibbet::fast
