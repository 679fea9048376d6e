// Running a solver on POSIX systems.
//
// fork and exec by hand, so that the child can be given its folder (by
// descriptor), a process group of its own, default signal dispositions, a
// file-size limit and no core dump before exec, and so that a failed exec
// comes back as the errno it is. Standard output and error go to memory
// files (memfd) that no name leads to. The run is waited for with a
// process descriptor, and with the stop signals. When it ends its group
// is killed; this process is a child subreaper, so whatever left the group
// comes back to it as a child, and end_strays() ends it too.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "stress/jobs.hpp"
#include "stress/run.hpp"
#include "stress/trouble.hpp"
#include "stress/use.hpp"

extern char** environ;

namespace quibbet::stress {

const char* const program_suffix = "";

namespace {

using clock_type = std::chrono::steady_clock;

// The steps of a child before exec, each of which can fail.
enum step : int { group, input, output, errors, folder_step, limit, dispositions, exec };

struct failure {
    int step;
    int err;
};

// The child: system calls only (async-signal-safe), then exec.
[[noreturn]] void child(int report, int null_fd, int out_fd, int err_fd, int dir_fd, rlim_t largest,
                        const char* program, char* const* argv, char* const* envp, const int* ignored) {
    auto die = [report](int s) {
        const failure f{s, errno};
        (void)!::write(report, &f, sizeof f);
        ::_exit(127);
    };
    if (::setpgid(0, 0) != 0) die(group);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // should this process be killed: best effort
    if (::dup2(null_fd, 0) < 0) die(input);
    if (::dup2(out_fd, 1) < 0) die(output);
    if (::dup2(err_fd, 2) < 0) die(errors);
    if (::fchdir(dir_fd) != 0) die(folder_step);
    struct rlimit fs {};
    if (::getrlimit(RLIMIT_FSIZE, &fs) != 0) die(limit);
    fs.rlim_cur = fs.rlim_max == RLIM_INFINITY || largest < fs.rlim_max ? largest : fs.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &fs) != 0) die(limit);
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);  // a lower hard limit is no harm
    // Caught signals are the default again at exec; ignored ones stay
    // ignored unless set back here.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (const int* sig = ignored; *sig != 0; ++sig) ::sigaction(*sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) die(dispositions);
    ::execve(program, argv, envp);
    die(exec);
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
        case group: return "cannot give a solver a process group of its own";
        case input:
        case output:
        case errors: return "cannot give a solver its standard streams";
        case folder_step: return "cannot start a solver in its folder";
        case limit: return "cannot limit a solver's file size";
        case dispositions: return "cannot give a solver its signals";
        default: return "cannot start a solver";
    }
}

void reap(pid_t pid, int* status, struct rusage* use) {
    for (;;) {
        if (::wait4(pid, status, 0, use) == pid) return;
        if (errno != EINTR) fail("cannot wait for a solver", errno);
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

// The children of this process that are still running, from /proc.
std::vector<pid_t> live_children() {
    std::vector<pid_t> kids;
    DIR* d = ::opendir("/proc");
    if (!d) fail("cannot look for the processes a solver left running: /proc", errno);
    const pid_t self = ::getpid();
    while (const struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        const std::string stat = std::string("/proc/") + e->d_name + "/stat";
        const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;  // ended meanwhile
        char buf[512];
        const ssize_t got = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (got <= 0) continue;
        buf[got] = '\0';
        // "pid (name) state ppid ...": the name may hold anything, so from
        // the last ')'.
        const char* close = std::strrchr(buf, ')');
        char state = 0;
        long ppid = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == self && state != 'Z')
            kids.push_back(static_cast<pid_t>(std::atol(e->d_name)));
    }
    ::closedir(d);
    return kids;
}

// The first `shown` bytes of the memory file `fd` into `text`, and its size.
void keep_start(int fd, std::size_t shown, std::string& text, long long& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail("cannot read a solver's output", errno);
    size = static_cast<long long>(st.st_size);
    text.resize(static_cast<unsigned long long>(size) < shown ? static_cast<std::size_t>(size) : shown);
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t n = ::pread(fd, &text[have], text.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read a solver's output", errno);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    text.resize(have);
}

}  // namespace

void end_strays() {
    for (int empty_looks = 0;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) != 0) {
            if (errno == EINTR) continue;
            if (errno == ECHILD) return;
            fail("cannot wait for the processes a solver left", errno);
        }
        if (info.si_pid != 0) continue;  // one reaped; more?
        // Some are running still: end each, with its own group if it made one.
        const std::vector<pid_t> kids = live_children();
        for (const pid_t pid : kids) {
            ::kill(pid, SIGKILL);
            if (::getpgid(pid) == pid) ::kill(-pid, SIGKILL);
        }
        if (kids.empty() && ++empty_looks > 1000) throw trouble("cannot find the processes a solver left running");
        if (!kids.empty()) {
            // One of them ends now; wait for it.
            if (::waitid(P_ALL, 0, &info, WEXITED) != 0 && errno != EINTR && errno != ECHILD)
                fail("cannot wait for the processes a solver left", errno);
        }
    }
}

struct runner::parts {
    int null_fd = -1, out_fd = -1, err_fd = -1;
    int ignored[NSIG] = {};  // the signals ignored here, 0 after the last
};

runner::runner() : p_(new parts) {
    // The signals this process ignores (its own choice, or as it was
    // started): a solver gets each back as the default.
    int k = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) p_->ignored[k++] = sig;
    }
    // Whatever a solver's processes leave running comes back here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    p_->null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (p_->null_fd < 0) {
        delete p_;
        fail("cannot open /dev/null", errno);
    }
    p_->out_fd = ::memfd_create("standard output", MFD_CLOEXEC);
    p_->err_fd = p_->out_fd < 0 ? -1 : ::memfd_create("standard error", MFD_CLOEXEC);
    if (p_->err_fd < 0) {
        const int err = errno;
        for (const int fd : {p_->null_fd, p_->out_fd}) ::close(fd);
        delete p_;
        fail("cannot make a file for a solver's output", err);
    }
}

runner::~runner() {
    for (const int fd : {p_->null_fd, p_->out_fd, p_->err_fd})
        if (fd >= 0) ::close(fd);
    delete p_;
}

run_result runner::run(const std::string& program, const folder& where, const run_limits& limits) {
    if (const int sig = stop_signal()) throw stopped{sig};
    for (const int fd : {p_->out_fd, p_->err_fd})
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) fail("cannot empty a solver's output", errno);
    // A step of the child that fails says which, with its errno, through
    // `report`; it is read once the child has ended, so that nothing here
    // waits on that pipe's end.
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) fail("cannot start a solver", errno);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // A slightly different environment: more of it (the stack starts
    // elsewhere), and malloc's memory filled with other bytes: by glibc
    // (the chunks let go not kept aside as they are), where fresh memory
    // is zeros; or with zeros by AddressSanitizer, in a solver built with
    // it, which fills it with 0xbe.
    std::vector<char*> env;
    std::string pad, perturb = "MALLOC_PERTURB_=165", tunables = "GLIBC_TUNABLES=glibc.malloc.tcache_count=0",
                     asan = "ASAN_OPTIONS=malloc_fill_byte=0";
    char** envp = environ;
    if (limits.varied) {
        pad = "QUIBBET_STRESS_PAD=" + std::string(1000, 'x');
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0)
                tunables = std::string(*e) + ":glibc.malloc.tcache_count=0";
            else if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
                asan = std::string(*e) + ":malloc_fill_byte=0";
            else if (std::strncmp(*e, "MALLOC_PERTURB_=", 16) != 0)
                env.push_back(*e);
        }
        env.push_back(&pad[0]);
        env.push_back(&perturb[0]);
        env.push_back(&tunables[0]);
        env.push_back(&asan[0]);
        env.push_back(nullptr);
        envp = env.data();
    }
    const double children_before = children_seconds();
    const auto started = clock_type::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        fail("cannot start a solver", err);
    }
    if (pid == 0)
        child(report[1], p_->null_fd, p_->out_fd, p_->err_fd, where.descriptor(),
              static_cast<rlim_t>(limits.largest_file) + 1, program.c_str(), argv, envp, p_->ignored);
    ::close(report[1]);
    ::setpgid(pid, pid);  // as the child does: either may come first
    int status = 0;
    struct rusage use {};
    // What the child said, once it has ended: nothing when exec worked.
    auto check_start = [&] {
        failure f{-1, 0};
        ssize_t got = 0;
        while ((got = ::read(report[0], &f, sizeof f)) < 0 && errno == EINTR) {
        }
        ::close(report[0]);
        if (got <= 0) return;
        if (got != static_cast<ssize_t>(sizeof f)) fail("cannot start a solver", EIO);
        if (f.step == exec && given_wrong(f.err)) throw unusable(std::strerror(f.err), f.err);
        fail(step_name(f.step), f.err);
    };
    // Wait for its end, a stop signal, or a look at what it has used: its
    // processor time now and then (its limit), and at the wall clock's
    // bound whether it has been running or held back by a busy machine.
    const int pfd = pidfd_of(pid);
    const int watch_err = pfd < 0 ? errno : 0;
    auto give_up = [&](int err, const char* what) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        reap(pid, &status, &use);
        end_strays();
        if (pfd >= 0) ::close(pfd);
        check_start();
        fail(what, err);
    };
    if (pfd < 0 && watch_err != ENOSYS) give_up(watch_err, "cannot watch a solver");
    auto after = [&](double s) {
        return started + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(s));
    };
    // A look every tenth of a second at most, and sooner as the limit
    // comes near: a run of one process goes past it by that much at most.
    auto next_look_after = [&](double used) { return std::min(0.1, std::max(0.01, (limits.cpu - used) / 2)); };
    auto next_look = after(next_look_after(0));
    auto bound = after(limits.wall);
    const auto ceiling = after(std::max(limits.most_wall, limits.wall));
    bool ended = false, busy_machine = false;
    run_result::end how = run_result::end::exited;
    int sig = 0;
    while (!ended && sig == 0 && how == run_result::end::exited) {
        auto now = clock_type::now();
        const auto wake = std::min(next_look, bound);
        long long ms = now >= wake ? 0 : std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
        if (pfd < 0 && ms > 2) ms = 2;  // no process descriptor: look now and then
        struct pollfd p[2] = {{stop_descriptor(), POLLIN, 0}, {pfd, POLLIN, 0}};
        const int n = ::poll(p, pfd < 0 ? 1 : 2, static_cast<int>(ms < INT_MAX ? ms : INT_MAX));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) give_up(errno, "cannot wait for a solver");
        if (p[0].revents != 0) sig = stop_signal();
        if (pfd >= 0) {
            ended = ended || (p[1].revents & POLLIN) != 0;
        } else {
            siginfo_t info{};
            ended =
                ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
        }
        if (ended || sig != 0) break;
        now = clock_type::now();
        if (now < next_look && now < bound) continue;
        const bool at_bound = now >= bound;
        const tree_use u = use_of_children(at_bound);
        const double used = u.processor + (children_seconds() - children_before);
        if (used >= limits.cpu) {
            how = run_result::end::timed_out;
        } else if (at_bound) {
            const double wall = std::chrono::duration<double>(now - started).count();
            const double scheduled = u.scheduled + (children_seconds() - children_before);
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                ended = true;  // just now
            else if (scheduled < wall / 2 && !u.busy)
                how = run_result::end::waited;
            else if (now >= ceiling)
                busy_machine = true, how = run_result::end::waited;
            else
                bound = now + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(limits.wall));  // held back, not waiting: another while
        }
        next_look = now + std::chrono::duration_cast<clock_type::duration>(
                              std::chrono::duration<double>(next_look_after(used)));
    }
    const double seconds = std::chrono::duration<double>(clock_type::now() - started).count();
    if (pfd >= 0) ::close(pfd);
    // Its group goes while the leader, unreaped, keeps the group's number
    // from reuse (and the leader itself, should it have no group); then
    // whatever left the group.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    reap(pid, &status, &use);
    end_strays();
    if (sig != 0) {
        ::close(report[0]);
        throw stopped{sig};
    }
    check_start();
    run_result r;
    r.seconds = seconds;
    // Every process of the run has been waited for, here or by its parent:
    // all their processor time is in this process's account of its
    // children now.
    r.cpu_seconds = children_seconds() - children_before;
    if (busy_machine) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "the machine is too busy to judge a solver: %.2f s of processor time in %.0f s of a run", r.cpu_seconds,
                      seconds);
        throw trouble(what);
    }
    if (!ended) {
        r.how = how;
    } else if (WIFSIGNALED(status)) {
        r.how = run_result::end::signalled;
        r.code = WTERMSIG(status);
    } else {
        r.code = WEXITSTATUS(status);
    }
    // What it wrote on its standard streams: the first bytes, and how much.
    keep_start(p_->out_fd, limits.shown, r.out, r.out_size);
    keep_start(p_->err_fd, limits.shown, r.err, r.err_size);
    r.too_large = (r.how == run_result::end::signalled && r.code == SIGXFSZ) || r.out_size > limits.largest_file ||
                  r.err_size > limits.largest_file;
    return r;
}

const char* const name_separators = "/";
const char path_list_separator = ':';

std::string search_path() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
}

bool runnable(const std::filesystem::path& p, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        why = std::filesystem::exists(p, ec) ? "not a regular file" : "No such file or directory";
        return false;
    }
    if (::access(p.c_str(), X_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

std::string own_folder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return self.parent_path().string() + "/";
}

std::string signal_name(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGKILL: return "SIGKILL";
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        case SIGPIPE: return "SIGPIPE";
        case SIGXFSZ: return "SIGXFSZ";
        case SIGXCPU: return "SIGXCPU";
        case SIGTRAP: return "SIGTRAP";
        case SIGSYS: return "SIGSYS";
        default: return "signal " + std::to_string(sig);
    }
}

}  // namespace quibbet::stress
