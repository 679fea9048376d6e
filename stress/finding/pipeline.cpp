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
#include "stress/finding/repeat.hpp"
#include "stress/finding/save.hpp"
#include "stress/finding/settle.hpp"

namespace quibbet::stress {

namespace {

// Whether `file`, whose check run alone was `v`, shows f's finding about
// time once settled: `v` and settle_checks more all show it, as many as
// there is time for.
bool holds_settled(checks& c, finding& f, const score_file& file, const verdict& v,
                   const std::function<bool()>& out_of_time) {
    return v.same_kind(f.first) && settle(c, file, f.first, out_of_time, &f.settled_short);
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
std::string layout_note(checks& c, const finding& f, double timeout) {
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
double memory_margin(checks& c, const finding& f) {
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

// Where the finding was found, said at once: shrinking takes a while.
void say_found(const finding& f) {
    if (f.from == origin::drawn)
        std::printf("found at case %lld: %s\n", f.case_no, f.drawn.line().c_str());
    else if (f.from == origin::saved)
        std::printf("%s still shows it: %s\n", f.source.c_str(), f.drawn.line().c_str());
    else
        std::printf("found on %s: %s\n", f.source.c_str(), f.drawn.line().c_str());
    std::fflush(stdout);
}

// A fault of the reference on the finding's file, in the search's check
// or in `again`, said on standard error. (The search keeps of its check
// only what it was.)
void say_reference_fault(const setup& s, const checks& c, const finding& f, const verdict& again) {
    const std::string where = f.from == origin::drawn
                                  ? "case " + std::to_string(f.case_no) + " of seed " + std::to_string(s.o.seed)
                                  : f.source;
    const std::string why = again.what == verdict::kind::reference ? describe(again, s.o.timeout)
                            : f.first.brute_problem.empty()
                                ? reference_name(c.reference()) + " failed on it, but not on a second run"
                                : f.first.brute_problem + ", but not on a second run";
    std::fprintf(stderr, "%s: %s: a fault of the reference: %s\n", program, where.c_str(), why.c_str());
}

// Not the same twice: the search's run and `again` differ, without
// shrinking. The first run as it was seen (the search keeps only what it
// was).
void differs_again(const setup& s, finding& f, const verdict& again) {
    f.repeat.differ = true;
    f.repeat.a = seen_in(f.first);
    if (f.first.fast_ended.empty() && !f.first.wrote) f.repeat.a.ended = describe(f.first, s.o.timeout);
    f.repeat.b = seen_in(again);
    f.repeat.b.no = 2;
}

// The last candidate a shrink kept: its bytes and its check.
struct shown {
    std::string text;
    verdict v;
};

// f.drawn shrunk into f.kept (f.tries, f.cut_short), under the margins
// of its kind of finding; what the last candidate kept showed.
shown shrink_drawn(const setup& s, checks& c, finding& f, const std::function<bool()>& out_of_time) {
    // About time and memory: only files clearly beyond the bound are kept.
    if (f.first.timing()) c.set_margin(1.5);
    if (f.first.what == verdict::kind::memory) c.set_margin(1, memory_margin(c, f));
    shown last;
    f.kept = shrink(
        f.drawn,
        [&](const score_file& candidate) {
            verdict v = c.check(candidate);
            if (!v.same_kind(f.first)) return false;
            last.text = candidate.text();
            last.v = std::move(v);
            return true;
        },
        f.tries, s.least_turns(), out_of_time, &f.cut_short);
    c.set_margin(1);
    f.shrunk = true;
    return last;
}

// The file kept showed it while shrinking (`last`, where it was the last
// candidate kept), and not in its check now, f.v: the solver does not do
// the same every time (a race, say).
void differs_kept(finding& f, const shown& last) {
    f.repeat.differ = true;
    if (f.kept.text() == last.text) {
        f.repeat.a = seen_shrinking(last.v);
    } else {  // (seen before, as the shrink took it: of its run, the kind)
        f.repeat.a.no = 1;
        f.repeat.a.what = f.first.what;
        f.repeat.a.code = f.first.code;
        f.repeat.a.ended = f.first.what == verdict::kind::differ ? "gives another list" : f.first.fast_ended;
    }
    f.repeat.b = seen_in(f.v);
    f.repeat.b.no = 2;
}

// The verdict of the file kept, f.v, not of the last one tried. One about
// time keeps the file as drawn (checked as `again`, and settled) where the
// smaller one does not hold once settled, or --seconds ran out before it
// was settled; past --seconds, any other takes the shrink's own check.
void check_kept(const setup& s, checks& c, finding& f, const verdict& again, shown& last,
                const std::function<bool()>& out_of_time) {
    if (f.kept == f.drawn) {
        f.v = again;  // nothing smaller: checked (and settled) already
        return;
    }
    if (f.first.timing() && s.time_up()) {
        // Not settled: the file as drawn, which was.
        f.kept = f.drawn;
        f.v = again;
        f.kept_drawn = f.smaller_unsettled = true;
        return;
    }
    if (!f.first.timing() && s.time_up() && f.kept.text() == last.text) {
        f.v = std::move(last.v);  // out of time: the shrink's own check of it
        return;
    }
    f.v = c.check(f.kept);
    if (f.first.timing() && !holds_settled(c, f, f.kept, f.v, out_of_time)) {
        f.kept = f.drawn;
        f.v = again;
        f.kept_drawn = true;
    } else if (!f.first.timing() && !f.v.same_kind(f.first)) {
        differs_kept(f, last);
    }
}

// The report of `f` in `text`, status 1, saved first where findings are
// kept. A save that failed: the report on standard output at once, then
// the status of its trouble.
settled report(const setup& s, finding& f, std::string& text, int& status) {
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

}  // namespace

settled handle(const setup& s, const folder& work, finding& f, std::string& text, int& status) {
    work.remove("check");  // an earlier finding's, that did not hold
    const folder home = work.make("check");
    checker c = s.checker_in(home);
    return handle(s, c, f, text, status);
}

settled handle(const setup& s, checks& c, finding& f, std::string& text, int& status) {
    // Past --seconds, one about time is not settled: it stays unsettled.
    const std::function<bool()> out_of_time = [&s] { return s.time_up(); };
    if (f.first.timing() && s.time_up()) return settled::unsettled;
    const verdict again = c.check(f.drawn);
    if (f.from == origin::given && f.first.what == verdict::kind::none) f.first = again;  // checked here first
    if (f.first.what == verdict::kind::none) {
        text = std::string(program) + ": no finding on " + f.source + "\n";
        return settled::no_finding;
    }
    // The finding as the search saw it, where it is about time: `again` (a
    // check of the file run alone) and the settle's checks show it too.
    if (f.first.finding() && f.first.timing() && !holds_settled(c, f, f.drawn, again, out_of_time))
        return settled::not_held;
    if (f.first.finding()) say_found(f);
    if (f.first.what == verdict::kind::reference || again.what == verdict::kind::reference) {
        say_reference_fault(s, c, f, again);
        status = 2;
        return settled::reported;
    }
    f.kept = f.drawn;
    f.v = again;
    if (!again.same_kind(f.first)) {
        differs_again(s, f, again);
    } else {
        f.first = again;  // with all it says
        if (s.o.shrink) {
            shown last = shrink_drawn(s, c, f, out_of_time);
            check_kept(s, c, f, again, last, out_of_time);
        }
        if (!f.repeat.differ && !f.v.timing() && f.v.same_kind(f.first) && !s.time_up())
            f.repeat = repeat(c, f.kept, f.v);
    }
    // Turn by turn, where that shows something: not for a solver too slow
    // on the whole file (each turn alone would cost as much again), nor
    // for one that does not do the same every time, nor past --seconds.
    if (!f.v.timing() && !f.repeat.differ && !s.time_up()) f.why = explain(c, f.kept, s.o.large);
    if (!f.repeat.differ && !s.time_up()) f.layout_note = layout_note(c, f, s.o.timeout);
    return report(s, f, text, status);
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
