#include "stress/system/linux/spawn.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "stress/errors.hpp"
#include "stress/system/linux/filter.hpp"
#include "stress/system/linux/landlock.hpp"
#include "stress/system/linux/strays.hpp"
#include "stress/system/linux/use.hpp"
#include "stress/system/run_end.hpp"
#include "stress/system/stops.hpp"

extern char** environ;

namespace quibbet::stress {

namespace {

using clock_type = std::chrono::steady_clock;

// The steps of a child before exec, each of which can fail.
enum step : int {
    session,
    identity,
    input,
    output,
    errors,
    descriptors,
    folder_step,
    limit,
    dispositions,
    confinement,
    filtering,
    exec
};

struct failure {
    int step;
    int err;
};

// Calls `each` with the name of every entry of the folder `dir` ("." and
// ".." too), read by the system call itself (system calls only). 0, or -1
// with errno where it cannot be read.
template <typename F>
int each_entry(int dir, F each) {
    for (;;) {
        alignas(8) char buf[4096];
        const long got = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (got <= 0) return got < 0 ? -1 : 0;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
            unsigned short reclen = 0;
            std::memcpy(&reclen, buf + at + 16, sizeof reclen);
            each(static_cast<const char*>(buf + at + 19));
            at += reclen;
        }
    }
}

// Closes every descriptor from `first` on: close_range, or where the
// kernel has none, those /proc/self/fd lists (system calls only).
int close_from(int first) {
#if defined(SYS_close_range)
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0) return 0;
#endif
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    const int result = each_entry(dir, [first, dir](const char* name) {
        int fd = 0;
        bool number = *name != '\0';
        for (const char* c = name; *c != '\0'; ++c) {
            number = number && *c >= '0' && *c <= '9';
            fd = fd * 10 + (*c - '0');
        }
        if (number && fd >= first && fd != dir) ::close(fd);
    });
    ::close(dir);
    return result;
}

// The folder `dir` and each entry in it made the user `id`'s (and its
// group's), a link's own (system calls only). 0, or -1 with errno.
int give_folder(int dir, unsigned id) {
    if (::fchown(dir, id, id) != 0) return -1;
    const int list = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0) return -1;
    int result = 0;
    if (each_entry(list, [dir, id, &result](const char* name) {
            const bool dots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
            if (!dots && ::fchownat(dir, name, id, id, AT_SYMLINK_NOFOLLOW) != 0) result = -1;
        }) != 0)
        result = -1;
    const int err = errno;
    ::close(list);
    errno = err;
    return result;
}

// Sets every signal back to its default: a caught one would be at exec
// anyway, an ignored one stays ignored unless set back. The system call
// itself, as the C library's sigaction neither shows nor sets its own
// signals (32 and 33 with glibc), which a process may be started with
// ignored (make and ninja start their commands so). An action of all zero
// bytes is the default, with no flags and an empty mask, whatever the
// kernel's layout of it. 0, or -1 with errno (system calls only).
int signals_default() {
    const unsigned long none[8] = {};
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP && ::syscall(SYS_rt_sigaction, sig, none, nullptr, (NSIG - 1) / 8) != 0)
            return -1;
    return 0;
}

// The steps of the child, each with system calls only (async-signal-safe):
// `done`, or the step that failed, with errno saying why.
constexpr int done = -1;

// Standard input (the null device, or a file of its folder), output and
// error; then its folder.
int give_streams(const spawn& s) {
    if (s.stdin_file) {
        const int in = ::openat(s.dir_fd, s.stdin_file, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0 || ::dup2(in, 0) < 0) return input;
    } else if (::dup2(s.null_fd, 0) < 0) {
        return input;
    }
    if (::dup2(s.out_fd, 1) < 0) return output;
    if (::dup2(s.err_fd, 2) < 0) return errors;
    if (::fchdir(s.dir_fd) != 0) return folder_step;
    return done;
}

// Its own id, where asked (its folder and what is in it, its input, made
// its own first); then Landlock's confinement, where asked: its own folder
// is the one place it may change.
int give_identity(const spawn& s) {
    if (s.uid >= 0) {
        const auto id = static_cast<unsigned>(s.uid);
        if (give_folder(s.dir_fd, id) != 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 ||
            ::setresuid(id, id, id) != 0)
            return identity;
    }
    if (s.landlock > 0) {
        const int rules = rules_for(s.landlock, s.dir_fd);
        if (const int err = rules < 0 ? errno : confine(rules); err != 0) {
            errno = err;
            return confinement;
        }
    }
    return done;
}

// No descriptor but 0, 1, 2 and the report's own, which exec closes: the
// report moved to 3.
int keep_only_report(int& report) {
    if (report != 3) {
        int keep = ::fcntl(report, F_DUPFD_CLOEXEC, 3);
        if (keep != 3) {
            // 3 is taken: move whatever is there out of the way first.
            if (keep >= 0) ::close(keep);
            keep = ::dup3(report, 3, O_CLOEXEC) == 3 ? 3 : -1;
        }
        if (keep != 3) return descriptors;
        report = 3;
    }
    return close_from(4) != 0 ? descriptors : done;
}

// The size of a file, its processes where asked, no core dump; every
// signal's default and an empty mask.
int give_limits(const spawn& s, rlim_t largest) {
    struct rlimit r {};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0) return limit;
    r.rlim_cur = r.rlim_max == RLIM_INFINITY || largest < r.rlim_max ? largest : r.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return limit;
    if (s.processes > 0) {
        const struct rlimit p { static_cast<rlim_t>(s.processes), static_cast<rlim_t>(s.processes) };
        if (::setrlimit(RLIMIT_NPROC, &p) != 0) return limit;
    }
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);  // a lower hard limit is no harm
    if (signals_default() != 0) return dispositions;
    sigset_t none;
    sigemptyset(&none);
    if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) return dispositions;
    return done;
}

// Every step before exec, in order; the report may move (to 3).
int prepare_child(int& report, const spawn& s, rlim_t largest) {
    // A session of its own: its own process group, and no terminal to take.
    if (::setsid() < 0) return session;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // should the runner be killed: best effort
    int failed = give_streams(s);
    if (failed == done) failed = give_identity(s);
    if (failed == done) failed = keep_only_report(report);
    if (failed == done) failed = give_limits(s, largest);
    return failed;
}

// The child: system calls only (async-signal-safe), then exec.
[[noreturn]] void child(int report, const spawn& s, rlim_t largest) {
    int failed = prepare_child(report, s, largest);
    if (failed == done) {
        char* argv[most_args + 2] = {const_cast<char*>(s.program)};
        for (std::size_t k = 0; s.args && s.args[k] && k < most_args; ++k) argv[k + 1] = const_cast<char*>(s.args[k]);
        // Last, as it refuses calls the steps above may make.
        const int err = s.filter ? set_filter(s.filter) : 0;
        if (err != 0) {
            errno = err;
            failed = filtering;
        } else {
            ::execve(s.program, argv, s.envp);
            failed = exec;
        }
    }
    const failure f{failed, errno};
    (void)!::write(report, &f, sizeof f);
    ::_exit(127);
}

// Errors of exec that say the program cannot be run as it was given; the
// others (memory, processes, descriptors running out) are the system's.
bool given_wrong(int err) {
    switch (err) {
        case ENOEXEC:
        case ENOENT:
        case EACCES:
        case EPERM:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
        case EISDIR:
        case ETXTBSY:
        case ELIBBAD: return true;
        default: return false;
    }
}

const char* step_name(int s) {
    switch (s) {
        case session: return "cannot give a solver a session of its own";
        case identity: return "cannot give a solver an id of its own";
        case input:
        case output:
        case errors: return "cannot give a solver its standard streams";
        case descriptors: return "cannot close a solver's other descriptors";
        case folder_step: return "cannot start a solver in its folder";
        case limit: return "cannot limit a solver's files, memory or processes";
        case dispositions: return "cannot give a solver its signals";
        case confinement: return "cannot confine a solver to its folder (Landlock)";
        case filtering: return "cannot give a solver its seccomp filter";
        default: return "cannot start a solver";
    }
}

// The processor time of this process's children that it has waited for.
double children_seconds() {
    struct rusage use {};
    ::getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

int pidfd_of(pid_t pid) {
#if defined(SYS_pidfd_open)
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Waits for `pid` (-1: any child); its peak resident memory into `peak`.
pid_t reap(pid_t pid, int* status, long long& peak, int flags = 0) {
    for (;;) {
        struct rusage use {};
        const pid_t got = ::wait4(pid, status, flags, &use);
        if (got > 0) {
            peak = std::max(peak, static_cast<long long>(use.ru_maxrss) * 1024);
            return got;
        }
        if (got == 0) return 0;
        if (errno == ECHILD) return -1;
        if (errno != EINTR) throw_trouble("cannot wait for a solver", errno);
    }
}

// As the init of the run's namespace: every other process of it ends, and
// is waited for. (One kill reaches them all, but looks at every process
// of the machine: only when some are left.)
void end_all(long long& peak) {
    int status = 0;
    for (;;) {
        const pid_t got = reap(-1, &status, peak, WNOHANG);
        if (got < 0) return;  // none left
        if (got == 0) break;  // some still running
    }
    ::kill(-1, SIGKILL);
    while (reap(-1, &status, peak) > 0) {
    }
}

// A run started: its process, what its child says of its start, and what
// watching it takes.
struct started {
    pid_t pid = -1;
    int report = -1;  // the read end of the child's report
    int pidfd = -1;   // -1: the kernel has none; looked at now and then
    bool init = false;
    clock_type::time_point at;
    double children_before = 0;
    int status = 0;
    long long peak = 0;
};

// Seconds of wall time since it started.
double since(const started& r) { return std::chrono::duration<double>(clock_type::now() - r.at).count(); }

// The processor time of its processes this one has waited for so far.
double waited_for(const started& r) { return children_seconds() - r.children_before; }

// Everything the run left ends, and is waited for.
void end_run(started& r) {
    ::kill(-r.pid, SIGKILL);
    ::kill(r.pid, SIGKILL);
    reap(r.pid, &r.status, r.peak);
    if (r.init)
        end_all(r.peak);
    else
        end_strays();
}

// What the child said, once it has ended: nothing when exec worked.
void check_start(started& r) {
    failure f{-1, 0};
    ssize_t got = 0;
    while ((got = ::read(r.report, &f, sizeof f)) < 0 && errno == EINTR) {
    }
    ::close(r.report);
    if (got <= 0) return;
    if (got != static_cast<ssize_t>(sizeof f)) throw_trouble("cannot start a solver", EIO);
    if (f.step == exec && given_wrong(f.err)) throw user_error(std::strerror(f.err), f.err);
    throw_trouble(step_name(f.step), f.err);
}

[[noreturn]] void give_up(started& r, int err, const char* what) {
    end_run(r);
    if (r.pidfd >= 0) ::close(r.pidfd);
    check_start(r);
    throw_trouble(what, err);
}

// The init of a sandbox takes the filter itself, once, before its first
// run: each run then has it from its fork, with no filter to set (and for
// the kernel to compile) at every start. Nothing it refuses is this
// process's to call from there on.
spawn filtered_once(const spawn& given, bool init) {
    static bool filtered = false;
    spawn s = given;
    if (init && s.filter) {
        if (!filtered)
            if (const int err = set_filter(s.filter); err != 0)
                throw_trouble("cannot give a solver its seccomp filter", err);
        filtered = true;
        s.filter = nullptr;
    }
    return s;
}

// Forks the child, and watches it by a process descriptor where the
// kernel has them. A step of the child that fails says which, with its
// errno, through the report pipe; it is read once the child has ended, so
// that nothing here waits on that pipe's end.
started start(const spawn& s, const run_limits& limits, bool init) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) throw_trouble("cannot start a solver", errno);
    const rlim_t largest = static_cast<rlim_t>(limits.largest_file) + 1;
    started r;
    r.init = init;
    r.children_before = children_seconds();
    r.at = clock_type::now();
    r.pid = ::fork();
    if (r.pid < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw_trouble("cannot start a solver", err);
    }
    if (r.pid == 0) child(report[1], s, largest);
    if (!init) note_solver(r.pid);  // (in a sandbox, no solver sees the main process)
    ::close(report[1]);
    r.report = report[0];
    r.pidfd = pidfd_of(r.pid);
    if (r.pidfd < 0 && errno != ENOSYS) give_up(r, errno, "cannot watch a solver");
    return r;
}

// Whether the run's first process has ended (not yet waited for).
bool has_ended(const started& r) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(r.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == r.pid;
}

// What watching a run came to: it ended of its own, a stop signal came,
// or a look ended it (step).
struct watched {
    bool ended = false;
    int sig = 0;
    next_step step;
};

// Waits for its end, a stop signal, or `wake` (seconds since its start).
void wait_until(started& r, double wake, int stop_fd, watched& w) {
    for (;;) {
        const double now = since(r);
        long long ms = now >= wake ? 0 : static_cast<long long>((wake - now) * 1000) + 1;
        if (r.pidfd < 0 && ms > 2) ms = 2;  // no process descriptor: look now and then
        struct pollfd p[2] = {{r.pidfd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        const int n = ::poll(p, stop_fd >= 0 ? 2 : 1, static_cast<int>(ms < INT_MAX ? ms : INT_MAX));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) give_up(r, errno, "cannot wait for a solver");
        if (stop_fd >= 0 && p[1].revents != 0) w.sig = stop_signal();
        w.ended = r.pidfd >= 0 ? (p[0].revents & POLLIN) != 0 : has_ended(r);
        return;
    }
}

// A look at what its processes have used, as this system measures it:
// the time scheduled and whether they are busy only at the wall clock's
// bound (a look at every thread). A thread whose waits the kernel keeps
// no account of counts its processor time there (use.hpp): the rule of a
// time scheduled known still holds for it.
look look_at(const started& r, double now, bool at_bound) {
    const tree_use u = use_of_children(at_bound);
    const double waited = waited_for(r);
    look l;
    l.wall = now;
    l.processor = u.processor + waited;
    l.scheduled_known = at_bound;
    l.scheduled = u.scheduled + waited;
    l.busy = u.busy;
    l.memory_known = l.processes_known = true;
    l.largest = u.largest;
    l.resident = u.resident;
    l.processes = u.processes;
    return l;
}

// Waits for its end or a stop signal, and looks at it now and then
// (run_end.hpp) until a look ends it.
watched watch(started& r, const run_limits& limits, int stop_fd) {
    run_end e(limits, linux_pace);
    watched w;
    while (!w.ended && w.sig == 0 && !w.step.ends) {
        wait_until(r, std::min(e.next_look(), e.bound()), stop_fd, w);
        if (w.ended || w.sig != 0) break;
        const double now = since(r);
        if (now < e.next_look() && !e.at_bound(now)) continue;
        const bool at_bound = e.at_bound(now);
        const look l = look_at(r, now, at_bound);
        r.peak = std::max(r.peak, l.largest);
        w.step = e.decide(l);
        if (w.step.how == run_result::end::over_memory) r.peak = std::max(r.peak, w.step.memory);
        // At the bound, a run that ended just now ended of its own.
        const bool by_clock = !w.step.ends || w.step.how == run_result::end::waited;
        if (at_bound && by_clock && has_ended(r)) w = watched{true, 0, next_step{}};
    }
    return w;
}

// What the run came to, every process of it waited for.
run_result result_of(const started& r, const watched& w, double seconds, bool left_running) {
    run_result out;
    out.seconds = seconds;
    // Every process of the run has been waited for, here or by its parent:
    // all their processor time is in this process's account of its
    // children now.
    out.cpu_seconds = waited_for(r);
    out.peak_memory = r.peak;
    out.left_running = left_running;
    if (w.step.too_busy) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "the machine is too busy to judge a solver: %.2f s of processor time in %.0f s of a run",
                      out.cpu_seconds, seconds);
        throw trouble(what);
    }
    if (!w.ended) {
        out.how = w.step.how;
    } else if (WIFSIGNALED(r.status)) {
        out.how = run_result::end::signalled;
        out.code = WTERMSIG(r.status);
    } else {
        out.code = WEXITSTATUS(r.status);
    }
    return out;
}

}  // namespace

environment::environment(bool varied) {
    if (!varied) return;
    // More of it (the stack starts elsewhere), and malloc's memory filled
    // with other bytes: by glibc (the chunks let go not kept aside as they
    // are), where fresh memory is zeros; or with zeros by AddressSanitizer,
    // in a solver built with it, which fills it with 0xbe.
    std::string tunables = "GLIBC_TUNABLES=glibc.malloc.tcache_count=0", asan = "ASAN_OPTIONS=malloc_fill_byte=0";
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0)
            tunables = std::string(*e) + ":glibc.malloc.tcache_count=0";
        else if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = std::string(*e) + ":malloc_fill_byte=0";
        else if (std::strncmp(*e, "MALLOC_PERTURB_=", 16) != 0)
            list_.push_back(*e);
    }
    added_ = {"QUIBBET_STRESS_PAD=" + std::string(1000, 'x'), "MALLOC_PERTURB_=165", tunables, asan};
    for (std::string& a : added_) list_.push_back(&a[0]);
    list_.push_back(nullptr);
}

char* const* environment::get() const { return list_.empty() ? environ : list_.data(); }

run_result execute(const spawn& given, const run_limits& limits, int stop_fd, bool init) {
    started r = start(filtered_once(given, init), limits, init);
    const watched w = watch(r, limits, stop_fd);
    const double seconds = since(r);
    if (r.pidfd >= 0) ::close(r.pidfd);
    // Ended of its own, with a process of it still running: what that
    // process was about to write never comes (it ends now).
    const bool left_running = w.ended && others_running(r.pid);
    // Its group goes while the leader, unreaped, keeps the group's number
    // from reuse (and the leader itself, should it have no group); then
    // whatever left the group.
    end_run(r);
    if (w.sig != 0) {
        ::close(r.report);
        throw stopped{w.sig};
    }
    check_start(r);
    return result_of(r, w, seconds, left_running);
}

}  // namespace quibbet::stress
