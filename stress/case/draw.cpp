#include "stress/case/draw.hpp"

#include <algorithm>
#include <climits>

namespace quibbet::stress {

std::uint64_t case_seed(std::uint64_t seed, std::uint64_t k) {
    rng a(seed);
    rng b(a.next() ^ k);
    b.next();
    return b.next();
}

namespace {

int pick_n(rng& g, int max_n) {
    switch (g.in(0, 5)) {
        case 0: return static_cast<int>(g.in(0, max_n < 3 ? max_n : 3));
        case 1: return max_n;
        default: return static_cast<int>(g.in(0, max_n));
    }
}

int pick_t(rng& g, int n) {
    switch (g.in(0, 7)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return n > 0 ? n - 1 : 0;
        case 3: return n;
        case 4: return n + 1;
        case 5: return INT_MAX - n;
        default: return static_cast<int>(g.in(0, static_cast<long long>(n) + 2));
    }
}

void fill_turn(rng& g, score_file& f, int turn) {
    const int n = f.n;
    const int shape = static_cast<int>(g.in(0, 11));
    const long long small[] = {1, 3, 9};
    const long long extremes[] = {INT_MIN, INT_MAX, -1, 0, 1};
    const long long one = g.in(-9, 9);
    long long v = g.in(-20, 20);
    for (int i = 0; i < n; ++i) {
        long long x = 0;
        switch (shape) {
            case 0:
            case 1:
            case 2: x = g.in(-small[shape], small[shape]); break;
            case 3: x = g.in(INT_MIN, INT_MAX); break;
            case 4: x = extremes[g.in(0, 4)]; break;
            case 5: x = one; break;
            case 6: x = -g.in(1, 9); break;
            case 7: x = 0; break;
            case 8: x = g.in(1, 9); break;
            case 9: x = v += g.in(0, 3); break;   // rising
            case 10: x = v -= g.in(0, 3); break;  // falling
            default: x = g.in(-3, 3) * (g.in(0, 1) ? 1 : 1000000); break;
        }
        f.at(turn, i) = static_cast<int>(x);
    }
}

// Another layout than the plain one, for one file in four: one to three of
// its ways to differ, drawn after the scores (a file's numbers are those
// of the same seed and case whatever its layout).
layout draw_layout(rng& g) {
    layout l;
    if (g.in(0, 3) != 0) return l;
    for (int tries = 0; l.plain() && tries < 8; ++tries) {
        const int ways = static_cast<int>(g.in(1, 3));
        for (int k = 0; k < ways; ++k) switch (g.in(0, 9)) {
                case 0: l.eol = layout::line_end::crlf; break;
                case 1: l.eol = layout::line_end::cr; break;
                case 2: l.between = layout::gap::tab; break;
                case 3: l.between = g.in(0, 1) ? layout::gap::spaces : layout::gap::mixed; break;
                case 4: l.between = g.in(0, 1) ? layout::gap::vt : layout::gap::ff; break;
                case 5: l.one_line = true; break;
                case 6: l.bare_ends = true; break;
                case 7: {
                    const layout::blank kinds[] = {layout::blank::every, layout::blank::every, layout::blank::first,
                                                   layout::blank::last};
                    l.blanks = kinds[g.in(0, 3)];
                    break;
                }
                case 8: l.leading = true; break;
                default: l.end = g.in(0, 1) ? layout::ending::space : layout::ending::digit; break;
            }
    }
    return l;
}

// Now and then a turn of a large file holds a run of more than 32768
// scores near the largest, and t lets one span hold all of it: a total
// past 2^46, which a solver that packs a total and a length into one
// 64-bit key (total * 2^17 + length) overflows. Drawn from a stream of its
// own, after the rest: the file is otherwise the one drawn without it.
void long_run(std::uint64_t seed, score_file& f) {
    constexpr int least = 32769;
    rng g(seed ^ 0x72756eull);  // "run"
    if (f.n < least || f.m == 0 || g.in(0, 7) != 0) return;
    const int length = static_cast<int>(g.in(least, f.n));
    const int from = static_cast<int>(g.in(0, f.n - length));
    const int turn = static_cast<int>(g.in(0, f.m - 1));
    for (int i = from; i < from + length; ++i) f.at(turn, i) = INT_MAX - static_cast<int>(g.in(0, 15));
    f.t = std::max(f.t, length);
}

}  // namespace

score_file draw_large(std::uint64_t seed, std::uint64_t k, int max_n) {
    rng g(case_seed(seed, k) ^ 0x6c61726765ull);  // "large": other files than draw's
    score_file f;
    switch (g.in(0, 5)) {
        case 0:
        case 1: f.n = max_n; break;
        case 2: f.n = static_cast<int>(g.in(max_n - max_n / 10, max_n)); break;
        case 3: f.n = static_cast<int>(g.in(0, max_n < 1000 ? max_n : 1000)); break;
        default: f.n = static_cast<int>(g.in(0, max_n)); break;
    }
    f.t = pick_t(g, f.n);
    if (g.in(0, 3) == 0) f.t = static_cast<int>(g.in(0, 100 < f.n ? 100 : f.n));  // short windows too
    const long long most = std::max(1, 1200000 / std::max(f.n, 1));
    f.m = static_cast<int>(g.in(0, 1) == 0 ? g.in(4, 6) : g.in(1, 40));
    if (f.m > most) f.m = static_cast<int>(most);
    f.scores.assign(static_cast<std::size_t>(f.m) * static_cast<std::size_t>(f.n), 0);
    for (int turn = 0; turn < f.m; ++turn) fill_turn(g, f, turn);
    f.form = draw_layout(g);
    long_run(case_seed(seed, k), f);
    return f;
}

score_file draw(std::uint64_t seed, std::uint64_t k, int max_n) {
    rng g(case_seed(seed, k));
    score_file f;
    f.n = pick_n(g, max_n);
    f.t = pick_t(g, f.n);
    f.scores.assign(static_cast<std::size_t>(turns) * static_cast<std::size_t>(f.n), 0);
    for (int turn = 0; turn < turns; ++turn) fill_turn(g, f, turn);
    f.form = draw_layout(g);
    return f;
}

}  // namespace quibbet::stress
