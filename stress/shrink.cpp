#include "stress/shrink.hpp"

#include <cstdlib>

namespace quibbet::stress {

namespace {

struct shrinker {
    const std::function<bool(const score_file&)>& shows;
    long long& tries;

    bool keeps(const score_file& c) {
        ++tries;
        return shows(c);
    }

    bool drop_positions(score_file& f) {
        bool changed = false;
        for (int i = f.n - 1; i >= 0; --i) {
            if (i >= f.n) continue;
            score_file c = f.without(i);
            if (keeps(c)) {
                f = std::move(c);
                changed = true;
            }
        }
        return changed;
    }

    bool lower_t(score_file& f) {
        bool changed = false;
        for (;;) {
            const int options[] = {0, f.t > f.n ? f.n : f.t, f.t / 2, f.t - 1};
            bool step = false;
            for (const int t : options) {
                if (t < 0 || t >= f.t) continue;
                score_file c = f;
                c.t = t;
                if (keeps(c)) {
                    f = std::move(c);
                    step = changed = true;
                    break;
                }
            }
            if (!step) return changed;
        }
    }

    // A turn of all zeros; or of all -1 where no score of it is 0, so that
    // no magnitude grows: each step makes the file smaller, and shrinking
    // ends.
    bool flatten_turns(score_file& f) {
        bool changed = false;
        for (int k = 0; k < turns; ++k)
            for (const int v : {0, -1}) {
                bool already = true, allowed = true;
                for (int i = 0; i < f.n; ++i) {
                    already = already && f.at(k, i) == v;
                    allowed = allowed && (v == 0 || f.at(k, i) != 0);
                }
                if (already || !allowed || f.n == 0) continue;
                score_file c = f;
                for (int i = 0; i < f.n; ++i) c.at(k, i) = v;
                if (keeps(c)) {
                    f = std::move(c);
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
        if (keeps(c)) {
            f = std::move(c);
            return true;
        }
        // Magnitudes in 64 bits: -2^31 has one. One less first: where that
        // no longer shows it, the score is as small as it gets.
        const bool neg = v < 0;
        const long long mag = neg ? -static_cast<long long>(v) : v;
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

    bool scores(score_file& f) {
        bool changed = false;
        for (int k = 0; k < turns; ++k)
            for (int i = 0; i < f.n; ++i) changed = toward_zero(f, k, i) || changed;
        return changed;
    }
};

}  // namespace

score_file shrink(score_file f, const std::function<bool(const score_file&)>& shows, long long& tries) {
    shrinker s{shows, tries};
    for (;;) {
        bool changed = s.drop_positions(f);
        changed = s.lower_t(f) || changed;
        changed = s.flatten_turns(f) || changed;
        changed = s.scores(f) || changed;
        if (!changed) return f;
    }
}

}  // namespace quibbet::stress
