#include "stress/finding/pipeline.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "stress/case/score_file.hpp"
#include "stress/case/shrink.hpp"
#include "stress/errors.hpp"
#include "stress/finding/explain.hpp"
#include "stress/finding/finding_text.hpp"
#include "stress/finding/save.hpp"
#include "stress/finding/settle.hpp"

namespace quibbet::stress {

namespace {

// Whether a finding about time holds: `again` (a check of the file run
// alone) and confirmations more all show it, as many as there is time for.
// Any other finding holds.
bool holds_alone(checker& c, finding& f, const verdict& again, const std::function<bool()>& out_of_time) {
    return !f.first.timing() || (again.same_kind(f.first) && holds(c, f.drawn, f.first, out_of_time, &f.settled_short));
}

// The bytes of white space in `text` other than a space and an LF, as the
// shown file spells them ("\\r, \\t"), each once.
std::string other_white_space(const std::string& text) {
    std::string s;
    const struct {
        char c;
        const char* spelled;
    } kinds[] = {{'\r', "\\r"}, {'\t', "\\t"}, {'\v', "\\v"}, {'\f', "\\f"}};
    for (const auto& k : kinds)
        if (text.find(k.c) != std::string::npos) s += (s.empty() ? "" : ", ") + std::string(k.spelled);
    return s;
}

// What the layout of the kept file has to do with its finding.
std::string layout_note(checker& c, const finding& f, double timeout) {
    if (f.kept.form.plain() && f.kept.raw.empty()) return {};
    const verdict plain = c.check(f.kept.plainly());
    const std::string lead = "with single spaces and LF line ends ";
    std::string needs = "this file's " + f.kept.form.features();
    if (!f.kept.raw.empty()) {
        const std::string others = other_white_space(f.kept.raw);
        needs = "this file's bytes as they are" + (others.empty() ? "" : " (of white space: " + others + ")");
    }
    if (plain.what == verdict::kind::none) return lead + "both solvers agree: the finding needs " + needs + "\n";
    if (!plain.same_kind(f.v)) return lead + "it is another finding: " + describe(plain, timeout) + "\n";
    return {};
}

// How far past the memory bound a file must take the fast solver for a
// shrink to keep it (as a factor of the bound): half as much again, where
// the file as found takes it that far; else halfway from the bound to what
// it took there. A file at the bound's very edge is over it on one run and
// not the next; a fault of a size that no file changes still shrinks.
double memory_margin(checker& c, const finding& f) {
    c.set_margin(1, 1.5);
    const verdict far = c.check(f.drawn);
    c.set_margin(1);
    if (far.what == verdict::kind::memory) return 1.5;
    if (f.first.bound <= 0) return 1;
    return std::clamp((1 + static_cast<double>(far.fast_memory) / static_cast<double>(f.first.bound)) / 2, 1.0, 1.5);
}

// The fast solver's run of the check `v`, as the kept file showed it
// while shrinking.
run_seen seen_shrinking(const verdict& v) {
    run_seen r = seen_in(v);
    if (r.ended.empty() && !v.wrote) r.ended = describe(v, 0);
    return r;
}

}  // namespace

settled handle(const setup& s, const folder& work, finding& f, std::string& text, int& status) {
    work.remove("check");  // an earlier finding's, that did not hold
    const folder home = work.make("check");
    checker c = s.checker_in(home);
    auto found = [&] {
        if (f.from == origin::drawn)
            std::printf("found at case %lld: %s\n", f.case_no, f.drawn.line().c_str());
        else if (f.from == origin::saved)
            std::printf("%s still shows it: %s\n", f.source.c_str(), f.drawn.line().c_str());
        else
            std::printf("found on %s: %s\n", f.source.c_str(), f.drawn.line().c_str());
        std::fflush(stdout);
    };
    // Past --seconds, one about time is not run again: it stays unsettled.
    const std::function<bool()> out_of_time = [&s] { return s.time_up(); };
    if (f.first.timing() && s.time_up()) return settled::unsettled;
    verdict again = c.check(f.drawn);
    if (f.from == origin::given && f.first.what == verdict::kind::none) f.first = again;  // checked here first
    if (f.first.what == verdict::kind::none) {
        text = std::string(program) + ": no finding on " + f.source + "\n";
        return settled::no_finding;
    }
    if (f.first.finding() && !holds_alone(c, f, again, out_of_time)) return settled::not_held;
    if (f.first.finding()) found();  // at once: shrinking takes a while
    const std::string where = f.from == origin::drawn
                                  ? "case " + std::to_string(f.case_no) + " of seed " + std::to_string(s.o.seed)
                                  : f.source;
    if (f.first.what == verdict::kind::reference || again.what == verdict::kind::reference) {
        // (The search keeps of its check only what it was.)
        const std::string why = again.what == verdict::kind::reference ? describe(again, s.o.timeout)
                                : f.first.brute_problem.empty()
                                    ? reference_name(c.reference()) + " failed on it, but not on a second run"
                                    : f.first.brute_problem + ", but not on a second run";
        std::fprintf(stderr, "%s: %s: a fault of the reference: %s\n", program, where.c_str(), why.c_str());
        status = 2;
        return settled::reported;
    }
    f.kept = f.drawn;
    f.v = again;
    if (!again.same_kind(f.first)) {
        // Not the same twice: the runs that differ, without shrinking.
        // The first run as it was seen (the search keeps only what it was).
        f.luck.differ = true;
        f.luck.a = seen_in(f.first);
        if (f.first.fast_ended.empty() && !f.first.wrote) f.luck.a.ended = describe(f.first, s.o.timeout);
        f.luck.b = seen_in(again);
        f.luck.b.no = 2;
    } else {
        f.first = again;  // with all it says
        if (s.o.shrink) {
            // About time and memory: only files clearly beyond the bound are kept.
            if (f.first.timing()) c.set_margin(1.5);
            if (f.first.what == verdict::kind::memory) c.set_margin(1, memory_margin(c, f));
            // The check of the last candidate that showed it, and its bytes.
            std::string shown_text;
            verdict shown_v;
            f.kept = shrink(
                f.drawn,
                [&](const score_file& candidate) {
                    verdict v = c.check(candidate);
                    if (!v.same_kind(f.first)) return false;
                    shown_text = candidate.text();
                    shown_v = std::move(v);
                    return true;
                },
                f.tries, s.least_turns(), out_of_time, &f.cut_short);
            c.set_margin(1);
            f.shrunk = true;
            if (f.kept == f.drawn) {
                f.v = again;  // nothing smaller: checked (and settled) already
            } else if (f.first.timing() && s.time_up()) {
                // Not run again alone: the file as drawn, which was.
                f.kept = f.drawn;
                f.v = again;
                f.kept_drawn = f.smaller_unsettled = true;
            } else if (!f.first.timing() && s.time_up() && f.kept.text() == shown_text) {
                f.v = std::move(shown_v);  // out of time: the shrink's own check of it
            } else {
                f.v = c.check(f.kept);  // the verdict of the file kept, not of the last one tried
                if (f.first.timing() &&
                    !(f.v.same_kind(f.first) && holds(c, f.kept, f.first, out_of_time, &f.settled_short))) {
                    f.kept = f.drawn;
                    f.v = again;
                    f.kept_drawn = true;
                } else if (!f.first.timing() && !f.v.same_kind(f.first)) {
                    // The file kept showed it while shrinking, and not now: the
                    // solver does not do the same every time (a race, say).
                    f.luck.differ = true;
                    if (f.kept.text() == shown_text) {
                        f.luck.a = seen_shrinking(shown_v);
                    } else {  // (seen before, as the shrink took it: of its run, the kind)
                        f.luck.a.no = 1;
                        f.luck.a.what = f.first.what;
                        f.luck.a.code = f.first.code;
                        f.luck.a.ended =
                            f.first.what == verdict::kind::differ ? "gives another list" : f.first.fast_ended;
                    }
                    f.luck.b = seen_in(f.v);
                    f.luck.b.no = 2;
                }
            }
        }
        if (!f.luck.differ && !f.v.timing() && f.v.same_kind(f.first) && !s.time_up()) f.luck = repeat(c, f.kept, f.v);
    }
    // Turn by turn, where that shows something: not for a solver too slow
    // on the whole file (each turn alone would cost as much again), nor
    // for one that does not do the same every time, nor past --seconds.
    if (!f.v.timing() && !f.luck.differ && !s.time_up()) f.why = explain(c, f.kept, s.o.large);
    if (!f.luck.differ && !s.time_up()) f.layout_note = layout_note(c, f, s.o.timeout);
    carried problem;  // a save that failed: the report, then its trouble
    try {
        if (f.from != origin::saved && s.o.keep)
            f.saved_in = save(s, f, [&](const std::string& folder) {
                f.saved_in = folder;
                return report_text(s, f, true);
            });
    } catch (const trouble&) {
        problem = carry_current();
    }
    text = report_text(s, f, problem.what == carried::kind::none);
    status = 1;
    if (problem.what != carried::kind::none) {
        std::fputs(text.c_str(), stdout);
        text.clear();
        status = end_for(problem, program).status;
    }
    return settled::reported;
}

bool saved_finding(const setup& s, const folder& work, const std::string& in, finding& f, std::string& said) {
    const std::string name = (std::filesystem::path(in) / "7.in").string();
    score_file saved;
    if (const std::string what = read_turns(name, saved, s.o.large); !what.empty()) {
        said = std::string(program) + ": the saved finding in " + in + " cannot be read: " + what + "\n";
        return false;
    }
    work.remove("saved");
    const folder home = work.make("saved");
    checker c = s.checker_in(home);
    const verdict v = c.check(saved);
    if (v.finding()) {
        f.drawn = saved;
        f.first = v;
        f.saved_in = in;
        return true;
    }
    said = std::string(program) + ": the saved finding in " + in +
           (v.what == verdict::kind::none ? " no longer shows" : " cannot be checked: " + v.brute_problem) + "\n";
    return false;
}

}  // namespace quibbet::stress
