// The stop signals on Linux: held back and read through a signalfd by the
// main process (with SIGCHLD, which says a job ended), passed to the jobs
// through a pipe; one a solver sends is never taken for a stop.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "stress/errors.hpp"
#include "stress/system/jobs.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

// The main process watches the stop signals through a signalfd; the jobs
// never do: a signal a solver sends its job (where it can) is held back
// and never read. A stop the main process takes is written to a pipe
// that every job watches, its number in memory they share.
int signals_fd = -1;
int stop_pipe[2] = {-1, -1};
std::atomic<int>* shared_stop = nullptr;
bool in_job = false;
int arrived = 0;

// The solvers started lately, by every job: a stop one of them sent may be
// read once it has ended, and is gone from /proc, where below_here cannot
// see that it came from below. (Kept where the jobs share memory.)
constexpr unsigned lately = 4096;
struct started_lately {
    std::atomic<unsigned> next;
    std::atomic<int> pids[lately];
};
started_lately* solvers = nullptr;

bool a_solver_lately(int pid) {
    if (solvers == nullptr) return false;
    for (const std::atomic<int>& one : solvers->pids)
        if (one.load(std::memory_order_relaxed) == pid) return true;
    return false;
}

sigset_t stop_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// The stop signals and SIGCHLD, which says that a job may have ended or
// stopped.
sigset_t watched_set() {
    sigset_t set = stop_set();
    sigaddset(&set, SIGCHLD);
    return set;
}

// Whether `pid` is a process below this one: a solver, or what it
// started (found up its parents in /proc). A process that is gone is not.
bool below_here(pid_t pid) {
    const pid_t self = ::getpid();
    for (int up = 0; up < 256 && pid > 1; ++up) {
        char name[32];
        std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
        const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char buf[512];
        const ssize_t got = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (got <= 0) return false;
        buf[got] = '\0';
        const char* close = std::strrchr(buf, ')');
        long ppid = 0;
        if (!close || std::sscanf(close + 1, " %*c %ld", &ppid) != 1) return false;
        if (ppid == self) return true;
        pid = static_cast<pid_t>(ppid);
    }
    return false;
}

}  // namespace

void watch_stops() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Not to be traced or read through /proc by a solver of this user.
    ::prctl(PR_SET_DUMPABLE, 0);
    const sigset_t set = watched_set();
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw_trouble("cannot hold back the stop signals", errno);
    signals_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_fd < 0) throw_trouble("cannot watch for the stop signals", errno);
    if (::pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw_trouble("cannot watch for the stop signals", errno);
    shared_stop = new (shared_memory(sizeof(std::atomic<int>))) std::atomic<int>(0);
    solvers = new (shared_memory(sizeof(started_lately))) started_lately{};
}

void note_solver(int pid) {
    if (solvers != nullptr) solvers->pids[solvers->next.fetch_add(1) % lately].store(pid);
}

int stop_signal() {
    if (arrived != 0) return arrived;
    if (in_job) {
        struct pollfd p {
            stop_pipe[0], POLLIN, 0
        };
        // Readable: a stop; closed at the other end: the main process is
        // gone, which is a stop too.
        if (::poll(&p, 1, 0) > 0) arrived = (p.revents & POLLIN) != 0 ? shared_stop->load() : SIGTERM;
        if (arrived == 0 && (p.revents & POLLIN) != 0) arrived = SIGTERM;
        return arrived;
    }
    if (signals_fd < 0) return 0;
    struct signalfd_siginfo info {};
    for (;;) {
        const ssize_t got = ::read(signals_fd, &info, sizeof info);
        if (got == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo == SIGCHLD) continue;  // no stop: a process ended or stopped
            // A stop comes from outside the solvers' trees: the terminal,
            // the user, another program; never from a solver.
            if (info.ssi_pid != 0 &&
                (below_here(static_cast<pid_t>(info.ssi_pid)) || a_solver_lately(static_cast<int>(info.ssi_pid))))
                continue;
            arrived = static_cast<int>(info.ssi_signo);
            shared_stop->store(arrived);
            (void)!::write(stop_pipe[1], "s", 1);
            return arrived;
        }
        if (got < 0 && errno == EINTR) continue;
        return 0;
    }
}

int stop_descriptor() { return in_job ? stop_pipe[0] : signals_fd; }

void enter_job() {
    in_job = true;
    ::close(signals_fd);
    ::close(stop_pipe[1]);
    signals_fd = stop_pipe[1] = -1;
}

void end_by(int sig) {
    std::signal(sig, SIG_DFL);
    const sigset_t set = stop_set();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    std::_Exit(128 + sig);
}

}  // namespace quibbet::stress
