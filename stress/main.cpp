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
#include <random>
#include <string>
#include <thread>

#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "common/command_line.hpp"
#include "stress/check/checker.hpp"
#include "stress/errors.hpp"
#include "stress/finding/pipeline.hpp"
#include "stress/finding/save.hpp"
#include "stress/search/generate.hpp"
#include "stress/search/search.hpp"
#include "stress/search/trial.hpp"
#include "stress/setup/options.hpp"
#include "stress/system/contain.hpp"
#include "stress/system/find_program.hpp"
#include "stress/system/folder.hpp"
#include "stress/system/stops.hpp"

namespace {

using namespace quibbet::stress;
using clock_type = std::chrono::steady_clock;

// Whether a finding is no finding after all: it did not hold when run
// again alone, or --seconds ran out before it could be.
bool passed_over(settled r) { return r == settled::not_held || r == settled::unsettled; }

int usage_error(const std::string& what) { return end_for({carried::kind::user, 0, what}, program).status; }

int run(int argc, char** argv) {
    setup s;
    if (const std::string what = parse(argc, argv, s.o); !what.empty()) return usage_error(what);
    const std::string beside = own_folder();
    s.self = beside + program + program_suffix;
    std::string why;
    s.fast = find_program(s.o.fast.empty() ? beside + "quibbet" + program_suffix : s.o.fast, why);
    if (s.fast.empty()) return usage_error("cannot run the fast solver '" + s.o.fast + "': " + why);
    const std::string& given = s.o.large ? s.o.reference : s.o.brute;
    s.reference =
        find_program(given.empty() ? beside + (s.o.large ? "quibbet" : "quibbet_brute") + program_suffix : given, why);
    if (s.reference.empty())
        return usage_error("cannot run the " + std::string(s.o.large ? "reference '" : "brute-force solver '") + given +
                           "': " + why);
    if (!s.o.gen.empty()) {
        s.gen = find_program(s.o.gen, why);
        if (s.gen.empty()) return usage_error("cannot run the generator '" + s.o.gen + "': " + why);
    }
    finding f;
    if (!s.o.file.empty())
        if (const std::string what = read_turns(s.o.file, f.drawn, s.o.large); !what.empty())
            return usage_error("cannot read " + s.o.file + ": " + what);
    try {
        if (s.o.keep) check_save_folder(s.o.save);
        if (!s.o.save_tests.empty()) check_save_folder(s.o.save_tests, "--save-tests");
    } catch (...) {
        return end_for(carry_current(), program).status;
    }
    if (!s.o.seeded)
        s.o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   std::random_device{}();
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    long long jobs = std::min(s.o.jobs > 0 ? s.o.jobs : static_cast<long long>(processors), s.o.cases);
    // The machine's memory, in bytes (0: not known here).
    long long machine = 0;
#if defined(_SC_PHYS_PAGES)
    if (const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE); pages > 0 && page > 0)
        machine = static_cast<long long>(pages) * page;
#endif
    // Memory: 256 MiB a run, as judges give, or less, so that twice that
    // for every job (each run's hard bound) fits in the machine's memory.
    long long memory_mib = default_memory_mib;
    if (machine > 0) memory_mib = std::min(memory_mib, std::max(16LL, (machine >> 20) / (2 * jobs)));
    s.memory = (s.o.memory > 0 ? s.o.memory : memory_mib) << 20;
    const long long input = !s.o.file.empty()               ? static_cast<long long>(f.drawn.text().size())
                            : s.o.large || !s.o.gen.empty() ? verdict::most_input(most_generated)
                                                            : verdict::most_input(3LL * s.o.max_n);
    s.folder_bytes = verdict::folder_room(input);
    // Every job's memory bound, twice over, and its folder (a tmpfs, where
    // solvers run in a sandbox) side by side fit in the machine's memory:
    // fewer jobs where they do not, said once.
    if (machine > 0) {
        const long long each = 2 * s.memory + s.folder_bytes;
        if (const long long fit = std::max(1LL, machine / each); jobs > fit) {
            std::fprintf(stderr,
                         "%s: %lld job%s, not %lld: the memory bound of each, twice over, and its folder (%lld MiB a "
                         "job) fit in the machine's %lld MiB only so\n",
                         program, fit, fit == 1 ? "" : "s", jobs, each >> 20, machine >> 20);
            jobs = fit;
        }
    }
#if !defined(_WIN32)
    if (struct rlimit st{}; ::getrlimit(RLIMIT_STACK, &st) == 0)
        s.stack = st.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(st.rlim_cur);
    // A file-size limit below what a run may write would make a solver
    // that writes less than its bound look as if it wrote more: said now.
    if (struct rlimit fs{}; ::getrlimit(RLIMIT_FSIZE, &fs) == 0 && fs.rlim_max != RLIM_INFINITY &&
                            static_cast<long long>(fs.rlim_max) <= largest_file_of(input)) {
        std::fprintf(stderr,
                     "%s: the file-size limit in force (%llu bytes, ulimit -f) is below the %lld bytes a run may "
                     "write to a file; raise it (ulimit -f unlimited)\n",
                     program, static_cast<unsigned long long>(fs.rlim_max), largest_file_of(input));
        return 2;
    }
#endif

    int status = 0;
    int stop = 0;  // the stop signal that ended the work
    std::string text;
    try {
        watch_stops();
    } catch (...) {
        return end_for(carry_current(), program).status;
    }
    folder work;
    try {
        work = folder::make_work();
        decide_containment(work, {s.fast, s.reference, s.gen});
        if (const std::string line = uncontained_line(contained()); !line.empty())
            std::fprintf(stderr, "%s\n", line.c_str());
        {
            // Both solvers on a small fixed file first: a solver that cannot
            // be run as given is said at once.
            const folder home = work.make("trial");
            checker c = s.checker_in(home);
            check_reach(c, s);
            const verdict v = trial(c, trial_file());
            if (v.finding() && s.o.file.empty()) {  // --file: the file given decides
                f.from = origin::trial;
                f.drawn = trial_file();
                f.source = "a trial file (README's worked example)";
                f.first = v;
            }
        }
        // The findings about time that did not hold when run again alone,
        // and those --seconds ran out on before they could be.
        long long not_held = 0, unsettled = 0;
        if (f.first.finding()) {
            const settled r = handle(s, work, f, text, status);
            if (r == settled::not_held) ++not_held, f = finding{};
            if (r == settled::unsettled) ++unsettled, f = finding{};
        }
        if (status == 0 && s.o.file.empty() && s.o.keep) {
            // The findings saved by earlier runs, each: first, whether they
            // still show (after a fix, that is the first thing to know); the
            // first one that does is reported.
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
            if (!shows.saved_in.empty()) {
                f = shows;
                f.from = origin::saved;
                f.source = "the saved finding in " + f.saved_in;
                const settled r = handle(s, work, f, text, status);
                if (passed_over(r)) {
                    std::printf("%s: the saved finding in %s %s: %s once, %s\n", program, f.saved_in.c_str(),
                                r == settled::not_held ? "no longer shows" : "is not settled",
                                describe(f.first, s.o.timeout).c_str(),
                                r == settled::not_held ? "but not when run again"
                                                       : "and --seconds ran out before it was run again alone");
                    std::fflush(stdout);
                    f = finding{};
                }
            }
        }
        if (status != 0) {
            // Reported above.
        } else if (!s.o.file.empty()) {
            f.from = origin::given;
            f.source = s.o.file + (s.o.large ? "" : " (first three turns)");
            const settled r = handle(s, work, f, text, status);
            if (passed_over(r))
                text = std::string(program) + ": no finding on " + f.source + ": " + describe(f.first, s.o.timeout) +
                       (r == settled::not_held ? " once, but not when run again alone\n"
                                               : " once, and --seconds ran out before it was run again alone\n");
        } else {
            const bool terminal = isatty(2) != 0;
            long long from = 1;
            for (;;) {
                const search_result r = search(s, work, static_cast<int>(jobs), from, terminal, [&](long long done) {
                    const double elapsed = std::chrono::duration<double>(clock_type::now() - s.started).count();
                    char left[48] = "";
                    if (s.o.seconds > 0)
                        std::snprintf(left, sizeof left, ", %.0f s left", std::max(0.0, s.o.seconds - elapsed));
                    std::fprintf(stderr, "\r%s: seed %llu, %lld of %lld cases, %.0f/s%s\033[K", program,
                                 static_cast<unsigned long long>(s.o.seed), from - 1 + done, s.o.cases,
                                 elapsed > 0 ? static_cast<double>(from - 1 + done) / elapsed : 0.0, left);
                });
                if (terminal) std::fputs("\r\033[K", stderr);
                if (r.first == 0) {
                    // Every case before `from` was compared, and each one from there on.
                    char line[160];
                    std::snprintf(line, sizeof line, "%s: no finding in %lld cases (seed %llu, %.1f s", program,
                                  from - 1 + r.done, static_cast<unsigned long long>(s.o.seed),
                                  std::chrono::duration<double>(clock_type::now() - s.started).count());
                    text = line;
                    if (not_held != 0)
                        text += "; " + std::to_string(not_held) + (not_held == 1 ? " case" : " cases") +
                                " needed a second run: a finding about time that did not hold when run again alone";
                    if (unsettled != 0)
                        text += "; " + std::to_string(unsettled) + (unsettled == 1 ? " case" : " cases") +
                                " about time not run again alone: --seconds ran out first";
                    text += ")\n";
                    // What the brute-force solver cannot take is for --large.
                    if (!s.o.large)
                        text += "not tried: more than " + std::to_string(turns) + " turns, " +
                                (s.gen.empty() ? "more than " + std::to_string(s.o.max_n) + " positions, " : "") +
                                "the solver's speed beside quibbet's; --large tries them\n";
                    break;
                }
                f = finding{};
                f.case_no = r.first;
                {
                    const folder home = work.make("generate");
                    checker c = s.checker_in(home);
                    f.drawn = case_file(s, c, r.first, true);
                }
                work.remove("generate");
                f.first.what = r.what;
                f.first.code = r.code;
                const settled kept = handle(s, work, f, text, status);
                if (!passed_over(kept)) break;
                // Not a finding: the search goes on after it (past --seconds,
                // to say so).
                ++(kept == settled::not_held ? not_held : unsettled);
                from = r.first + 1;
            }
        }
    } catch (...) {
        const ending e = end_for(carry_current(), program);
        status = e.status;
        stop = e.sig;
    }
    // Nothing is left behind, whatever came of it; then what it found.
    try {
        work.remove_work();
    } catch (...) {
        const carried c = carry_current();
        if (stop == 0 && status < 2) status = end_for(c, program).status;  // one line: the first trouble
        text.clear();
    }
    if (const int sig = stop != 0 ? stop : stop_signal()) end_by(sig);
    // The kept findings as tests, once the report is whole.
    if (status < 2 && !s.o.save_tests.empty()) {
        try {
            const std::vector<long long> written = save_tests(s.o.save, s.o.save_tests);
            std::string names;
            for (const long long k : written) names += (names.empty() ? "" : ", ") + std::to_string(k);
            text += std::string(program) + ": " + std::to_string(written.size()) +
                    (written.size() == 1 ? " finding" : " findings") + " written as tests in " + s.o.save_tests +
                    (written.empty() ? "" : " (N.in and N.out, N: " + names + ")") + "\n";
        } catch (...) {
            std::fputs(text.c_str(), stdout);
            text.clear();
            status = end_for(carry_current(), program).status;
        }
    }
    std::fputs(text.c_str(), stdout);
    return status;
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
