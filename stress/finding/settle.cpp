#include "stress/finding/settle.hpp"

namespace quibbet::stress {

bool holds(checker& c, const score_file& f, const verdict& v, const std::function<bool()>& stop, bool* cut) {
    for (int k = 0; k < confirmations; ++k) {
        if (stop && stop()) {
            if (cut) *cut = true;
            return true;
        }
        if (!c.check(f).same_kind(v)) return false;
    }
    return true;
}

run_seen seen_in(const verdict& v) {
    run_seen s;
    s.no = 1;
    s.what = v.what == verdict::kind::differ ? verdict::kind::none : v.what;
    s.code = v.code;
    s.ended = v.fast_ended;
    if (v.wrote) s.list = v.actual;
    s.start = v.output_start;
    return s;
}

chance repeat(checker& c, const score_file& f, const verdict& v) {
    chance ch;
    ch.a = seen_in(v);
    if (v.timing()) return ch;
    for (int k = 0; k <= repeats; ++k) {
        const bool varied = k == repeats;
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
        if (!(s == ch.a)) {
            ch.differ = true;
            ch.b = s;
            return ch;
        }
    }
    return ch;
}

}  // namespace quibbet::stress
