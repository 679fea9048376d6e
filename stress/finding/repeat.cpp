/*
 * Boils the check's verdict and each further run down to the same run_seen form, so that
 * operator== can compare them; the first mismatch ends the loop.
 */
#include "stress/finding/repeat.hpp"

namespace quibbet::stress {

run_seen seen_in(const verdict& v) {
    run_seen s;
    s.no = 1;
    // A run by itself ends with none even when its list is wrong, so differ must become none here
    // for equal runs to compare equal.
    s.what = v.what == verdict::kind::differ ? verdict::kind::none : v.what;
    s.code = v.code;
    s.ended = v.fast_ended;
    if (v.wrote) s.list = v.actual;
    s.start = v.output_start;
    return s;
}

repeated repeat(checks& c, const score_file& f, const verdict& v) {
    repeated r;
    r.a = seen_in(v);
    if (v.timing()) return r;
    // With repeat_runs at 3, k = 0 to 2 give runs 2 to 4, and k = 3 the varied run 5.
    for (int k = 0; k <= repeat_runs; ++k) {
        const bool varied = k == repeat_runs;
        const outcome o = c.run(c.fast(), f, varied);
        if (o.what == verdict::kind::timeout || o.what == verdict::kind::waits) continue;
        run_seen s;
        s.no = k + 2;
        s.varied = varied;
        s.what = o.what;
        s.code = o.code;
        if (o.what != verdict::kind::none) s.ended = describe(o, c.fast(), c.timeout());
        if (o.list.what == found_file::kind::regular) s.list = o.list.text;
        if (o.list.what == found_file::kind::too_big) s.start = o.list.text;
        if (!(s == r.a)) {
            r.differ = true;
            r.b = s;
            return r;
        }
    }
    return r;
}

}  // namespace quibbet::stress
