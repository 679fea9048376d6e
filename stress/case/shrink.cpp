#include "stress/case/shrink.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

namespace quibbet::stress {

namespace {

constexpr int few = 4;            // every single position kept, up to here
constexpr int small_n = 12;       // every pair of scores moved, up to here
constexpr long long small = 512;  // score by score up to this many scores
constexpr int large_n = 1000;     // blocks of positions down to one above this

long long magnitude(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

struct cut_short {};

struct shrinker {
    const std::function<bool(const score_file&)>& shows;
    long long& tries;
    int least_turns;
    const std::function<bool()>& stop;
    std::unordered_map<std::size_t, bool> seen;  // by the hash of a candidate's text

    bool keeps(const score_file& c) {
        // Asked of a candidate seen before too: a step that goes round in
        // circles stops as well.
        if (stop && stop()) throw cut_short{};
        const std::size_t key = std::hash<std::string>{}(c.text());
        if (const auto at = seen.find(key); at != seen.end()) return at->second;
        ++tries;
        return seen[key] = shows(c);
    }

    // Takes c when it still shows the finding.
    bool take(score_file& f, score_file c) {
        if (!keeps(c)) return false;
        f = std::move(c);
        return true;
    }

    // The layout: the plain one, else each of its ways to differ taken
    // back; a file given as bytes goes to the plain layout or to the one
    // nearest its bytes first, as nothing else of it can change.
    bool layouts(score_file& f) {
        if (!f.raw.empty()) {
            score_file nearest = f;
            nearest.raw.clear();
            return take(f, f.plainly()) || take(f, std::move(nearest));
        }
        if (f.form.plain()) return false;
        if (take(f, f.plainly())) return true;
        for (const layout& l : f.form.simpler()) {
            score_file c = f;
            c.form = l;
            if (take(f, std::move(c))) return true;
        }
        return false;
    }

    bool positions(score_file& f) {
        bool changed = false;
        // Jumps first: straight to the first one or two. (The blocks below
        // take either half, and from few positions every one and two.)
        if (f.n > few && (take(f, f.part(0, 1)) || take(f, f.part(0, 2)))) return true;
        // A large file: the least number of its first positions that
        // shows it, if every longer start of it does (the blocks below
        // stop at a 32nd of it, short of a fault's threshold).
        if (f.n > large_n) {
            int lo = 2, hi = f.n;  // part(0, lo) does not show it; all of f does
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                if (take(f, f.part(0, mid))) {
                    hi = mid;
                    changed = true;
                } else {
                    lo = mid;
                }
            }
        }
        // Blocks of halving size, then single positions; on a large file
        // no blocks smaller than a 32nd, as every try runs on all of it.
        const int least = f.n > large_n ? f.n / 32 : 1;
        for (int size = std::max(1, f.n / 2); size >= least && size >= 1; size /= 2)
            for (int from = 0; from + size <= f.n;) {
                if (take(f, f.without(from, from + size)))
                    changed = true;
                else
                    from += size;
            }
        // A large file: as many positions as go of its longest run where
        // every turn's scores are 0 (a fault from a size on, with what
        // shows it past the run: the least size it shows at).
        if (f.n > large_n) changed = fewer_zeros(f) || changed;
        // Stuck at few positions: none goes alone, but keeping one, or two
        // next to each other, may still show it.
        if (f.n >= 2 && f.n <= few) {
            for (int i = 0; i < f.n; ++i)
                if (take(f, f.part(i, i + 1))) return true;
            for (int i = 0; i + 2 <= f.n && f.n > 2; ++i)
                if (take(f, f.part(i, i + 2))) return true;
        }
        return changed;
    }

    // The longest run of positions whose scores are 0 in every turn,
    // shortened by a binary search to the fewest that still show it.
    bool fewer_zeros(score_file& f) {
        int from = 0, most = 0;
        for (int i = 0, run = 0; i < f.n; ++i) {
            bool zero = true;
            for (int k = 0; k < f.m && zero; ++k) zero = f.at(k, i) == 0;
            run = zero ? run + 1 : 0;
            if (run > most) most = run, from = i - run + 1;
        }
        if (most == 0) return false;
        if (take(f, f.without(from, from + most))) return true;
        int lo = 0, hi = most;  // taking lo of them out shows it; taking hi does not
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (keeps(f.without(from, from + mid)))
                lo = mid;
            else
                hi = mid;
        }
        return lo > 0 && take(f, f.without(from, from + lo));
    }

    bool drop_turns(score_file& f) {
        bool changed = false;
        for (int size = (f.m - least_turns + 1) / 2; size >= 1; size /= 2)
            for (int from = 0; from + size <= f.m && f.m - size >= least_turns;) {
                if (take(f, f.without_turns(from, from + size)))
                    changed = true;
                else
                    from += size;
            }
        return changed;
    }

    bool lower_t(score_file& f) {
        if (f.t == 0) return false;
        auto with_t = [&f](int t) {
            score_file c = f;
            c.t = t;
            return c;
        };
        if (take(f, with_t(0))) return true;
        bool changed = f.t > f.n && f.n > 0 && take(f, with_t(f.n));
        // The least t that shows it, if it shows for every t from there
        // up: lo does not show it, hi does.
        long long lo = 0, hi = f.t;
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (take(f, with_t(static_cast<int>(mid)))) {
                hi = mid;
                changed = true;
            } else {
                lo = mid;
            }
        }
        return changed;
    }

    bool all_of(const score_file& f, int k, int v) const {
        for (int i = 0; i < f.n; ++i)
            if (f.at(k, i) != v) return false;
        return true;
    }

    bool any_of(const score_file& f, int k, int v) const {
        for (int i = 0; i < f.n; ++i)
            if (f.at(k, i) == v) return true;
        return false;
    }

    static void fill(score_file& f, int k, int v) {
        for (int i = 0; i < f.n; ++i) f.at(k, i) = v;
    }

    score_file with_turn(const score_file& f, int k, int v) const {
        score_file c = f;
        fill(c, k, v);
        return c;
    }

    // Turns that choose nothing: every turn but one at once, then one turn
    // at a time of all zeros, or of all -1 where none of its scores is 0
    // (so that no score grows and every step makes the file smaller).
    bool flatten_turns(score_file& f) {
        if (f.n == 0) return false;
        bool changed = false;
        for (int keep = 0; keep < f.m && f.m > 1; ++keep) {
            score_file c = f;
            bool differs = false;
            for (int k = 0; k < f.m; ++k) {
                if (k == keep || all_of(f, k, -1) || any_of(f, k, 0)) continue;
                fill(c, k, -1);
                differs = true;
            }
            if (differs && take(f, std::move(c))) {
                changed = true;
                break;
            }
        }
        for (int k = 0; k < f.m; ++k)
            for (const int v : {0, -1}) {
                if (all_of(f, k, v) || (v != 0 && any_of(f, k, 0))) continue;
                if (take(f, with_turn(f, k, v))) {
                    changed = true;
                    break;
                }
            }
        return changed;
    }

    // The smallest magnitude, with the sign kept, that still shows it.
    bool toward_zero(score_file& f, int k, int i) {
        const int v = f.at(k, i);
        if (v == 0) return false;
        score_file c = f;
        c.at(k, i) = 0;
        if (take(f, c)) return true;
        // Magnitudes in 64 bits: -2^31 has one. One less first: where that
        // no longer shows it, the score is as small as it gets.
        const bool neg = v < 0;
        const long long mag = magnitude(v);
        if (mag == 1) return false;
        c.at(k, i) = static_cast<int>(neg ? -(mag - 1) : mag - 1);
        if (!keeps(c)) return false;
        long long lo = 1, hi = mag - 1;  // hi shows it; is there a smaller one?
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            c.at(k, i) = static_cast<int>(neg ? -mid : mid);
            if (keeps(c))
                hi = mid;
            else
                lo = mid + 1;
        }
        f.at(k, i) = static_cast<int>(neg ? -hi : hi);
        return true;
    }

    // Two scores of a turn moved together, their sum kept: the first to 0
    // (one score other than 0 less), or both to half the sum (the larger
    // magnitude smaller).
    bool pair(score_file& f, int k, int i, int j) {
        const long long a = f.at(k, i), b = f.at(k, j), sum = a + b;
        if (a == 0 || b == 0) return false;
        score_file c = f;
        if (sum >= INT_MIN && sum <= INT_MAX) {
            c.at(k, i) = 0;
            c.at(k, j) = static_cast<int>(sum);
            if (take(f, c)) return true;
        }
        const long long low = sum >= 0 ? sum / 2 : -((-sum) / 2), high = sum - low;
        if (std::max(std::llabs(low), std::llabs(high)) >= std::max(std::llabs(a), std::llabs(b))) return false;
        c.at(k, i) = static_cast<int>(low);
        c.at(k, j) = static_cast<int>(high);
        return take(f, std::move(c));
    }

    // Blocks of a turn's scores to 0, halving: for files too large to take
    // score by score.
    bool zero_blocks(score_file& f) {
        bool changed = false;
        for (int k = 0; k < f.m; ++k)
            for (int size = f.n; size >= std::max(1, f.n / 8); size /= 2)
                for (int from = 0; from + size <= f.n; from += size) {
                    score_file c = f;
                    bool differs = false;
                    for (int i = from; i < from + size; ++i) {
                        differs = differs || c.at(k, i) != 0;
                        c.at(k, i) = 0;
                    }
                    if (differs && take(f, std::move(c))) changed = true;
                }
        return changed;
    }

    bool scores(score_file& f) {
        if (static_cast<long long>(f.n) * f.m > small) return zero_blocks(f);
        bool changed = false;
        for (int k = 0; k < f.m; ++k)
            for (int i = 0; i < f.n; ++i) changed = toward_zero(f, k, i) || changed;
        for (int k = 0; k < f.m; ++k)
            for (int i = 0; i < f.n; ++i)
                for (int j = i + 1; j < f.n && (j == i + 1 || f.n <= small_n); ++j)
                    changed = pair(f, k, i, j) || changed;
        return changed;
    }

    score_file run(score_file& f);
};

}  // namespace

score_file shrink(score_file f, const std::function<bool(const score_file&)>& shows, long long& tries, int least_turns,
                  const std::function<bool()>& stop, bool* stopped) {
    shrinker s{shows, tries, least_turns, stop, {}};
    s.seen[std::hash<std::string>{}(f.text())] = true;
    if (stopped) *stopped = false;
    // Each step takes a candidate into f only once it shows the finding, so
    // f is the smallest file so far whenever a stop comes.
    try {
        return s.run(f);
    } catch (const cut_short&) {
        if (stopped) *stopped = true;
        return f;
    }
}

score_file shrinker::run(score_file& f) {
    for (;;) {
        bool changed = layouts(f);
        if (!f.raw.empty()) return f;  // bytes that show it only as they are
        changed = positions(f) || changed;
        changed = drop_turns(f) || changed;
        changed = lower_t(f) || changed;
        changed = flatten_turns(f) || changed;
        changed = scores(f) || changed;
        if (!changed) return f;
    }
}

}  // namespace quibbet::stress
