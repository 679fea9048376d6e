// quibbet_stress: runs a fast solver against the brute-force one on many
// drawn score files (or one given file) and hands back the smallest file
// where they differ.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "stress/check.hpp"
#include "stress/draw.hpp"
#include "stress/options.hpp"
#include "stress/shrink.hpp"

namespace {

using namespace quibbet::stress;
namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const char* const program = "quibbet_stress";

int usage_error(const std::string& what) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program, what.c_str(), program);
    return 2;
}

// A word for the shell: quoted where it needs it.
std::string quoted(const std::string& s) {
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,") ==
                          std::string::npos)
        return s;
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The counts of a list, as its words.
std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> w;
    std::string cur;
    for (const char c : list) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
}

// Visible text of a list: line ends and other control bytes spelled out.
std::string shown(const std::string& s) {
    std::string out;
    for (const unsigned char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string first_difference(const std::string& want, const std::string& got) {
    const std::vector<std::string> a = words(want), b = words(got);
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const std::string x = k < a.size() ? a[k] : "nothing", y = k < b.size() ? b[k] : "nothing";
        if (x != y) {
            std::string d = "first difference at position " + std::to_string(k + 1);
            d += ": expected " + x;
            d += ", got " + y;
            return d;
        }
    }
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    return "the same counts, but the bytes differ from byte " + std::to_string(at + 1) + " on (expected '" +
           shown(want.substr(at, 8)) + "', got '" + shown(got.substr(at, 8)) + "')";
}

struct finding {
    long long case_no = 0;  // 0: the given file
    score_file drawn;
    verdict v;
};

struct setup {
    options o;
    std::string fast, brute;  // absolute paths
    std::string work;         // this run's own folder
};

std::string report(const setup& s, const finding& first, const score_file& f, const verdict& v, long long tries) {
    std::string r;
    if (first.case_no != 0)
        r += "seed " + std::to_string(s.o.seed) + ", case " + std::to_string(first.case_no) + ": " +
             describe(v, s.o.timeout) + "\n";
    else
        r += s.o.file + " (first three turns): " + describe(v, s.o.timeout) + "\n";
    if (!s.o.shrink)
        r += "score file (as drawn, not shrunk):\n";
    else
        r += "score file (shrunk from n = " + std::to_string(first.drawn.n) + ", t = " + std::to_string(first.drawn.t) +
             " in " + std::to_string(tries) + " tries):\n";
    r += f.text();
    r += "brute-force solver (expected): '" + shown(v.expected) + "'\n";
    switch (v.what) {
        case verdict::kind::differ:
            r += "fast solver (actual):          '" + shown(v.actual) + "'\n";
            r += first_difference(v.expected, v.actual) + "\n";
            break;
        case verdict::kind::no_output: r += "fast solver: status 0, no 7.out\n"; break;
        default:
            r += "fast solver: " + describe(v, s.o.timeout).substr(std::string("the fast solver ").size());
            r += v.wrote ? ", its 7.out: '" + shown(v.actual) + "'\n" : ", no 7.out\n";
            break;
    }
    if (!v.fast_errors.empty()) {
        std::string e = v.fast_errors;
        if (e.size() > 400) {
            e.resize(400);
            e += "...";
        }
        r += "its standard error: " + shown(e) + "\n";
    }
    std::string both = "quibbet_stress --fast " + quoted(s.fast) + " --brute " + quoted(s.brute);
    if (s.o.timeout != 2) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", s.o.timeout);
        both += std::string(" --timeout ") + t;
    }
    r += "saved in " + s.o.save + ": 7.in (also 1.in), expected.out, " + (v.wrote ? "actual.out, " : "") +
         "original.in, report.txt\n";
    r += "replay: " + both + " --file " + quoted((fs::path(s.o.save) / "7.in").string()) + "\n";
    if (first.case_no != 0)
        r += "or:     " + both + " --seed " + std::to_string(s.o.seed) + " --cases " + std::to_string(first.case_no) +
             " --max-n " + std::to_string(s.o.max_n) + (s.o.shrink ? "" : " --no-shrink") + "\n";
    return r;
}

bool save(const setup& s, const finding& first, const score_file& f, const verdict& v, const std::string& text) {
    std::error_code ec;
    const fs::path dir(s.o.save);
    fs::create_directories(dir, ec);
    bool ok = write_file((dir / "7.in").string(), f.text()) &&
              write_file((dir / "expected.out").string(), v.expected) &&
              write_file((dir / "original.in").string(), first.drawn.text()) &&
              write_file((dir / "report.txt").string(), text);
    fs::remove(dir / "actual.out", ec);
    if (ok && v.wrote) ok = write_file((dir / "actual.out").string(), v.actual);
    return ok;
}

int handle(const setup& s, const finding& first) {
    if (first.v.what == verdict::kind::reference) {
        std::string where = first.case_no != 0
                                ? "case " + std::to_string(first.case_no) + " of seed " + std::to_string(s.o.seed)
                                : s.o.file;
        std::fprintf(stderr, "%s: %s: a fault of the reference: %s\n", program, where.c_str(),
                     describe(first.v, s.o.timeout).c_str());
        std::error_code ec;
        fs::create_directories(s.o.save, ec);
        write_file((fs::path(s.o.save) / "original.in").string(), first.drawn.text());
        return 2;
    }
    std::printf("%s %s: %s\n", first.case_no != 0 ? "found at case" : "found on",
                first.case_no != 0 ? std::to_string(first.case_no).c_str() : s.o.file.c_str(),
                first.drawn.line().c_str());
    std::fflush(stdout);
    score_file f = first.drawn;
    verdict v = first.v;
    long long tries = 0;
    if (s.o.shrink) {
        checker c(s.fast, s.brute, (fs::path(s.work) / "shrink").string(), s.o.timeout);
        f = shrink(
            first.drawn, [&](const score_file& candidate) { return c.check(candidate).same_kind(first.v); }, tries);
        v = c.check(f);  // the verdict of the file kept, not of the last one tried
    }
    const std::string text = report(s, first, f, v, tries);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (!save(s, first, f, v, text))
        std::fprintf(stderr, "%s: %s: cannot save the finding there\n", program, s.o.save.c_str());
    return 1;
}

}  // namespace

int run(int argc, char** argv) {
    setup s;
    if (const std::string what = parse(argc, argv, s.o); !what.empty()) return usage_error(what);
    if (s.o.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (s.o.version) {
        std::printf("%s %s\n", program, QUIBBET_VERSION);
        return 0;
    }
    const std::string beside = own_folder();
    std::string why;
    s.fast = find_program(s.o.fast.empty() ? beside + "quibbet" + program_suffix : s.o.fast, why);
    if (s.fast.empty()) return usage_error("cannot run the fast solver '" + s.o.fast + "': " + why);
    s.brute = find_program(s.o.brute.empty() ? beside + "quibbet_brute" + program_suffix : s.o.brute, why);
    if (s.brute.empty()) return usage_error("cannot run the brute-force solver '" + s.o.brute + "': " + why);
    score_file given;
    if (!s.o.file.empty()) {
        std::string text;
        if (!read_file(s.o.file, text)) return usage_error("cannot read '" + s.o.file + "'");
        if (const std::string what = parse_first_turns(text, given); !what.empty())
            return usage_error(s.o.file + ": " + what);
    }
    if (!s.o.seeded)
        s.o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   std::random_device{}();
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = s.o.jobs > 0 ? s.o.jobs : static_cast<int>(processors);
    std::error_code ec;
    const fs::path work =
        fs::temp_directory_path(ec) /
        ("quibbet-stress-" +
         std::to_string(case_seed(s.o.seed, static_cast<std::uint64_t>(clock_type::now().time_since_epoch().count()))));
    if (ec || !fs::create_directories(work, ec))
        return usage_error("cannot make a work folder in the temporary folder");
    s.work = work.string();
    struct cleanup {
        fs::path dir;
        ~cleanup() {
            std::error_code e;
            fs::remove_all(dir, e);
        }
    } gone{work};

    // Ctrl-C, SIGTERM or a hang-up: every program running ends with all it
    // started, the work folder goes, and this program ends by the signal.
    stop_signals_blocked();
    std::atomic<bool> finished{false};
    std::thread watcher([&finished, work] {
        while (!finished.load()) {
            const int sig = wait_for_stop(100);
            if (sig == 0) continue;
            end_all_runs();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            end_all_runs();  // one a job may have started meanwhile
            std::error_code e;
            fs::remove_all(work, e);
            end_by(sig);
        }
    });
    struct joined {
        std::atomic<bool>& finished;
        std::thread& watcher;
        ~joined() {
            finished = true;
            watcher.join();
        }
    } stop_watching{finished, watcher};

    const auto started = clock_type::now();
    if (!s.o.file.empty()) {
        checker c(s.fast, s.brute, (work / "file").string(), s.o.timeout);
        finding f{0, given, c.check(given)};
        if (f.v.what != verdict::kind::none) return handle(s, f);
        std::printf("%s: no finding on %s (first three turns)\n", program, s.o.file.c_str());
        return 0;
    }

    // Cases 1..cases, taken in order by the jobs; the finding reported is
    // that of the lowest case, so the result does not depend on the jobs.
    std::atomic<long long> next{1}, done{0}, lowest{s.o.cases + 1};
    std::atomic<bool> out_of_time{false};
    std::mutex found_lock;
    std::map<long long, finding> found;
    auto work_on = [&](int job) {
        checker c(s.fast, s.brute, (work / ("job" + std::to_string(job))).string(), s.o.timeout);
        for (;;) {
            const long long k = next.fetch_add(1);
            if (k > s.o.cases || k > lowest.load() || out_of_time.load()) return;
            score_file f = draw(s.o.seed, static_cast<std::uint64_t>(k), s.o.max_n);
            verdict v = c.check(f);
            done.fetch_add(1);
            if (v.what == verdict::kind::none) continue;
            std::lock_guard<std::mutex> hold(found_lock);
            found.emplace(k, finding{k, std::move(f), std::move(v)});
            long long low = lowest.load();
            while (k < low && !lowest.compare_exchange_weak(low, k)) {
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(jobs));
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work_on, j);
    const bool terminal = isatty(2) != 0;
    for (;;) {
        const bool all_done =
            done.load() >= std::min(s.o.cases, lowest.load()) || (out_of_time.load() && next.load() > s.o.cases);
        const double elapsed = std::chrono::duration<double>(clock_type::now() - started).count();
        if (s.o.seconds > 0 && elapsed >= s.o.seconds) out_of_time = true;
        if (terminal) {
            std::string line =
                "\r" + std::string(program) + ": seed " + std::to_string(s.o.seed) + ", " +
                std::to_string(done.load()) + " of " + std::to_string(s.o.cases) + " cases, " +
                std::to_string(static_cast<long long>(elapsed > 0 ? static_cast<double>(done.load()) / elapsed : 0)) +
                "/s";
            if (s.o.seconds > 0)
                line += ", " + std::to_string(static_cast<long long>(std::max(0.0, s.o.seconds - elapsed))) + " s left";
            std::fprintf(stderr, "%s\033[K", line.c_str());
        }
        if (all_done || out_of_time.load()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (std::thread& w : workers) w.join();
    if (terminal) std::fputs("\r\033[K", stderr);
    const double elapsed = std::chrono::duration<double>(clock_type::now() - started).count();
    if (!found.empty()) return handle(s, found.begin()->second);
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", elapsed);
    std::printf("%s: no finding in %lld cases (seed %llu, %s s)\n", program, done.load(),
                static_cast<unsigned long long>(s.o.seed), secs);
    return 0;
}

int main(int argc, char** argv) {
    // A closed reader of the report is found at the end, once the work
    // folder is gone; then the program ends by SIGPIPE, as a filter does.
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const int status = run(argc, argv);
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
