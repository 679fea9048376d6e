// quibbet_stress: runs a fast solver against the brute-force one on many
// drawn score files (or one given file) and hands back the smallest file
// where they differ.
//
// Statuses: 0 no finding, 1 a finding, 2 a bad option, a solver that
// cannot be run, a fault of the reference, or trouble of its own (a
// folder, a file, a process it cannot make); a stop signal ends it by that
// signal, once every process it started has ended and its folder is gone.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "common/command_line.hpp"
#include "stress/check/checker.hpp"
#include "stress/check/verdict.hpp"
#include "stress/errors.hpp"
#include "stress/finding/pipeline.hpp"
#include "stress/finding/save.hpp"
#include "stress/search/generate.hpp"
#include "stress/search/search.hpp"
#include "stress/search/trial.hpp"
#include "stress/setup/options.hpp"
#include "stress/setup/setup.hpp"
#include "stress/system/contain.hpp"
#include "stress/system/folder.hpp"
#include "stress/system/stops.hpp"

namespace {

using namespace quibbet::stress;
using clock_type = std::chrono::steady_clock;

// Whether a finding is no finding after all: it did not hold when run
// again alone, or --seconds ran out before it could be.
bool passed_over(settled r) { return r == settled::not_held || r == settled::unsettled; }

int usage_error(const std::string& what) { return end_for({carried::kind::user, 0, what}, program).status; }

// The bytes of the largest file a run is given: the file --file gives
// (f's), or the most a drawn or generated case may hold.
long long largest_input(const setup& s, const finding& f) {
    if (!s.o.file.empty()) return static_cast<long long>(f.drawn.text().size());
    return verdict::most_input(s.o.large || !s.o.gen.empty() ? most_generated : 3LL * s.o.max_n);
}

// The run set up from its command line and the machine, f.drawn the file
// --file gives, and the stop signals watched; or the status the program
// ends with, said, where it cannot go on.
std::optional<int> set_up(int argc, char** argv, setup& s, finding& f) {
    if (const std::string what = parse(argc, argv, s.o); !what.empty()) return usage_error(what);
    if (const std::string what = find_programs(s); !what.empty()) return usage_error(what);
    if (!s.o.file.empty())
        if (const std::string what = read_turns(s.o.file, f.drawn, s.o.large); !what.empty())
            return usage_error("cannot read " + s.o.file + ": " + what);
    try {
        if (s.o.keep) check_save_folder(s.o.save);
        if (!s.o.save_tests.empty()) check_save_folder(s.o.save_tests, "--save-tests");
        choose_seed(s.o);
        bound_runs(s, largest_input(s, f));
        watch_stops();
    } catch (...) {
        return end_for(carry_current(), program).status;
    }
    return std::nullopt;
}

// What the work comes to as it goes: its status, the report, and the
// findings about time passed over: those that did not hold when run again
// alone, and those --seconds ran out on before they could be.
struct report {
    int status = 0;
    std::string text;  // what goes on standard output at the end
    long long not_held = 0, unsettled = 0;

    void count(settled how) { ++(how == settled::not_held ? not_held : unsettled); }
};

// Solvers contained as far as the system allows, and what is missing
// said at the start.
void contain_solvers(const setup& s, const folder& work) {
    decide_containment(work, {s.fast, s.reference, s.gen});
    if (const std::string line = uncontained_line(contained()); !line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Both solvers on a small fixed file first: a solver that cannot be run as
// given is said at once. A finding there is f's (with --file, the file
// given decides).
void try_trial(const setup& s, const folder& work, finding& f) {
    const folder home = work.make("trial");
    checker c = s.checker_in(home);
    check_reach(c, s);
    const verdict v = trial(c, trial_file());
    if (v.finding() && s.o.file.empty()) {
        f.from = origin::trial;
        f.drawn = trial_file();
        f.source = "a trial file (README's worked example)";
        f.first = v;
    }
}

// The findings saved by earlier runs, each: first, whether they still
// show (after a fix, that is the first thing to know). The first one that
// does is returned (saved_in empty: none); each other one is said.
finding first_saved_showing(const setup& s, const folder& work) {
    finding shows;
    for (const kept_finding& k : kept_findings(s.o.save)) {
        finding g;
        std::string said;
        if (saved_finding(s, work, k.folder, g, said)) {
            if (shows.saved_in.empty())
                shows = g;
            else
                said = std::string(program) + ": the saved finding in " + k.folder +
                       " still shows too: " + describe(g.first, s.o.timeout) + "\n";
        }
        std::fputs(said.c_str(), stdout);
        std::fflush(stdout);
    }
    return shows;
}

// The first saved finding that still shows, handled as f; one that does
// not hold when run again is said, and is no finding.
void handle_saved(const setup& s, const folder& work, finding& f, report& r) {
    finding shows = first_saved_showing(s, work);
    if (shows.saved_in.empty()) return;
    f = shows;
    f.from = origin::saved;
    f.source = "the saved finding in " + f.saved_in;
    const settled how = handle(s, work, f, r.text, r.status);
    if (!passed_over(how)) return;
    std::printf(
        "%s: the saved finding in %s %s: %s once, %s\n", program, f.saved_in.c_str(),
        how == settled::not_held ? "no longer shows" : "is not settled", describe(f.first, s.o.timeout).c_str(),
        how == settled::not_held ? "but not when run again" : "and --seconds ran out before it was run again alone");
    std::fflush(stdout);
    f = finding{};
}

// The file --file gives, f, handled: its finding, or the line that says
// it is none after all.
void handle_given(const setup& s, const folder& work, finding& f, report& r) {
    f.from = origin::given;
    f.source = s.o.file + (s.o.large ? "" : " (first three turns)");
    const settled how = handle(s, work, f, r.text, r.status);
    if (passed_over(how))
        r.text = std::string(program) + ": no finding on " + f.source + ": " + describe(f.first, s.o.timeout) +
                 (how == settled::not_held ? " once, but not when run again alone\n"
                                           : " once, and --seconds ran out before it was run again alone\n");
}

// The search's progress, on standard error where it is a terminal:
// `compared` cases of all, their rate, and the seconds left.
void say_progress(const setup& s, long long compared) {
    const double elapsed = std::chrono::duration<double>(clock_type::now() - s.started).count();
    char left[48] = "";
    if (s.o.seconds > 0) std::snprintf(left, sizeof left, ", %.0f s left", std::max(0.0, s.o.seconds - elapsed));
    std::fprintf(stderr, "\r%s: seed %llu, %lld of %lld cases, %.0f/s%s\033[K", program,
                 static_cast<unsigned long long>(s.o.seed), compared, s.o.cases,
                 elapsed > 0 ? static_cast<double>(compared) / elapsed : 0.0, left);
}

// The report of a search with no finding in `compared` cases, with the
// findings about time it passed over, and what it did not try.
std::string no_finding_text(const setup& s, long long compared, const report& r) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: no finding in %lld cases (seed %llu, %.1f s", program, compared,
                  static_cast<unsigned long long>(s.o.seed),
                  std::chrono::duration<double>(clock_type::now() - s.started).count());
    std::string text = line;
    if (r.not_held != 0)
        text += "; " + std::to_string(r.not_held) + (r.not_held == 1 ? " case" : " cases") +
                " needed a second run: a finding about time that did not hold when run again alone";
    if (r.unsettled != 0)
        text += "; " + std::to_string(r.unsettled) + (r.unsettled == 1 ? " case" : " cases") +
                " about time not run again alone: --seconds ran out first";
    text += ")\n";
    // What the brute-force solver cannot take is for --large.
    if (!s.o.large)
        text += "not tried: more than " + std::to_string(turns) + " turns, " +
                (s.gen.empty() ? "more than " + std::to_string(s.o.max_n) + " positions, " : "") +
                "the solver's speed beside quibbet's; --large tries them\n";
    return text;
}

// The finding the search came to: its case's file, drawn again (or
// generated, twice), and its verdict.
finding case_finding(const setup& s, const folder& work, const search_result& found) {
    finding f;
    f.case_no = found.first;
    {
        const folder home = work.make("generate");
        checker c = s.checker_in(home);
        f.drawn = case_file(s, c, found.first, true);
    }
    work.remove("generate");
    f.first.what = found.what;
    f.first.code = found.code;
    return f;
}

// The search, from case 1, until a finding is kept (f, handled) or every
// case is compared (the report says so). A finding passed over is no
// finding: the search goes on after it (past --seconds, to say so).
void search_cases(const setup& s, const folder& work, finding& f, report& r) {
    const bool terminal = isatty(2) != 0;
    long long from = 1;
    for (;;) {
        const search_result found =
            search(s, work, s.jobs, from, terminal, [&](long long done) { say_progress(s, from - 1 + done); });
        if (terminal) std::fputs("\r\033[K", stderr);
        // Every case before `from` was compared, and each one from there on.
        if (found.first == 0) {
            r.text = no_finding_text(s, from - 1 + found.done, r);
            return;
        }
        f = case_finding(s, work, found);
        const settled how = handle(s, work, f, r.text, r.status);
        if (!passed_over(how)) return;
        r.count(how);
        from = found.first + 1;
    }
}

// The work: the trial, then the saved findings (unless --no-save), then
// the file given or the search. The first finding reported ends it.
void work_in(const setup& s, const folder& work, finding& f, report& r) {
    contain_solvers(s, work);
    try_trial(s, work, f);
    if (f.first.finding())
        if (const settled how = handle(s, work, f, r.text, r.status); passed_over(how)) r.count(how), f = finding{};
    if (r.status == 0 && s.o.file.empty() && s.o.keep) handle_saved(s, work, f, r);
    if (r.status != 0) return;  // reported
    if (!s.o.file.empty())
        handle_given(s, work, f, r);
    else
        search_cases(s, work, f, r);
}

// Nothing is left behind, whatever came of the work: its folder removed
// (a failure there, the first trouble, is the report); then a stop signal
// (`stop`, the one that ended the work) ends the program.
void leave_nothing(folder& work, report& r, int stop) {
    try {
        work.remove_work();
    } catch (...) {
        const carried c = carry_current();
        if (stop == 0 && r.status < 2) r.status = end_for(c, program).status;  // one line: the first trouble
        r.text.clear();
    }
    if (const int sig = stop != 0 ? stop : stop_signal()) end_by(sig);
}

// The kept findings as tests (--save-tests), once the report is whole.
void write_tests(const setup& s, report& r) {
    if (r.status >= 2 || s.o.save_tests.empty()) return;
    try {
        const std::vector<long long> written = save_tests(s.o.save, s.o.save_tests);
        std::string names;
        for (const long long k : written) names += (names.empty() ? "" : ", ") + std::to_string(k);
        r.text += std::string(program) + ": " + std::to_string(written.size()) +
                  (written.size() == 1 ? " finding" : " findings") + " written as tests in " + s.o.save_tests +
                  (written.empty() ? "" : " (N.in and N.out, N: " + names + ")") + "\n";
    } catch (...) {
        std::fputs(r.text.c_str(), stdout);
        r.text.clear();
        r.status = end_for(carry_current(), program).status;
    }
}

int run(int argc, char** argv) {
    setup s;
    finding f;
    if (const std::optional<int> ended = set_up(argc, argv, s, f)) return *ended;
    report r;
    int stop = 0;  // the stop signal that ended the work
    folder work;
    try {
        work = folder::make_work();
        work_in(s, work, f, r);
    } catch (...) {
        const ending e = end_for(carry_current(), program);
        r.status = e.status;
        stop = e.sig;
    }
    leave_nothing(work, r, stop);
    write_tests(s, r);
    std::fputs(r.text.c_str(), stdout);
    return r.status;
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
    // Standard input, output and error open, whatever this program was
    // started with: no file it opens takes their numbers.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            return 2;
#endif
    int status = 2;
    try {
        // --help and --version first, and on their own: their status says
        // whether standard output took the text.
        if (options o; parse(argc, argv, o).empty() && (o.help || o.version))
            return o.help ? quibbet::print_help(program, usage) : quibbet::print_version(program);
        status = run(argc, argv);
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected failure\n", program);
        return 2;
    }
    // A closed reader of the report is found at the end, once the work
    // folder is gone; then the program ends by SIGPIPE, as a filter does.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
#if defined(SIGPIPE)
        struct stat st {};
        if (err == EPIPE || (::fstat(1, &st) == 0 && S_ISFIFO(st.st_mode))) end_by(SIGPIPE);
#endif
        errno = err;
        std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(errno != 0 ? errno : EIO));
        return 2;
    }
    return status;
}
