// Jobs as processes, and the stop signals (and the jobs' ends) through a
// signalfd.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "stress/errors.hpp"
#include "stress/jobs.hpp"
#include "stress/run.hpp"
#include "stress/sandbox_linux.hpp"
#include "stress/strays_linux.hpp"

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
            if (info.ssi_pid != 0 && below_here(static_cast<pid_t>(info.ssi_pid))) continue;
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

void end_by(int sig) {
    std::signal(sig, SIG_DFL);
    const sigset_t set = stop_set();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    std::_Exit(128 + sig);
}

void* shared_memory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw_trouble("cannot make memory the jobs share", errno);
    return p;
}

void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick,
                  bool namespaces) {
    const pid_t self = ::getpid();
    std::vector<pid_t> jobs;
    int failed_start = 0;
    for (int j = 0; j < count; ++j) {
        // A clone of this process, as fork makes it (no thread runs here),
        // in namespaces of its own where asked.
        const pid_t pid = namespaces ? static_cast<pid_t>(::syscall(SYS_clone, sandbox_flags() | SIGCHLD, nullptr,
                                                                    nullptr, nullptr, nullptr))
                                     : ::fork();
        if (pid < 0) {
            failed_start = errno;
            break;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // (In a process namespace of its own, its parent is out of sight.)
            if (!namespaces && ::getppid() != self) std::_Exit(1);
            // A job: stops come from the main process alone.
            in_job = true;
            ::close(signals_fd);
            ::close(stop_pipe[1]);
            signals_fd = stop_pipe[1] = -1;
            try {
                work(j);
            } catch (...) {
                std::_Exit(70);
            }
            std::_Exit(0);
        }
        jobs.push_back(pid);
    }
    int sig = 0;
    auto stopped_at = std::chrono::steady_clock::now();
    if (failed_start != 0)
        for (const pid_t pid : jobs) ::kill(pid, SIGTERM);
    // Each job's end comes as SIGCHLD through the signal descriptor; it is
    // reaped then, and the wait goes on until none is left.
    int lost = 0, how = 0;
    std::size_t left = jobs.size();
    std::vector<bool> gone(jobs.size(), false);
    auto reap_ended = [&] {
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            if (gone[k]) continue;
            int status = 0;
            pid_t got = 0;
            while ((got = ::waitpid(jobs[k], &status, WNOHANG | WUNTRACED)) < 0 && errno == EINTR) {
            }
            if (got == 0) continue;
            if (got == jobs[k] && WIFSTOPPED(status)) {
                // Stopped (by a solver, where it can): it goes on.
                ::kill(jobs[k], SIGCONT);
                continue;
            }
            gone[k] = true;
            --left;
            if (got == jobs[k] && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && lost == 0) {
                lost = jobs[k];
                how = status;
            }
        }
    };
    reap_ended();
    while (left != 0) {
        struct pollfd p {
            signals_fd, POLLIN, 0
        };
        const int got = ::poll(&p, 1, sig != 0 ? 100 : tick_ms > 0 ? tick_ms : -1);
        if (got < 0 && errno != EINTR) {
            // Nothing to wait with: end the jobs, wait for each, and say so.
            failed_start = errno;
            for (std::size_t k = 0; k < jobs.size(); ++k)
                if (!gone[k]) {
                    ::kill(jobs[k], SIGKILL);
                    while (::waitpid(jobs[k], nullptr, 0) < 0 && errno == EINTR) {
                    }
                }
            break;
        }
        if (got == 0) tick();
        // A stop reaches the jobs through the pipe; one stopped meanwhile
        // goes on to see it, and none may take more than a couple of
        // seconds to end.
        if (sig == 0 && (sig = stop_signal()) != 0) {
            stopped_at = std::chrono::steady_clock::now();
            for (std::size_t k = 0; k < jobs.size(); ++k)
                if (!gone[k]) ::kill(jobs[k], SIGCONT);  // not yet reaped: still theirs
        }
        if (sig != 0 && std::chrono::steady_clock::now() - stopped_at > std::chrono::seconds(2))
            for (std::size_t k = 0; k < jobs.size(); ++k)
                if (!gone[k]) ::kill(jobs[k], SIGKILL);
        reap_ended();
    }
    end_strays();
    if (sig != 0) throw stopped{sig};
    if (failed_start != 0) throw_trouble("cannot start " + std::to_string(count) + " jobs", failed_start);
    if (lost != 0)
        throw trouble("a job ended unexpectedly: " + (WIFSIGNALED(how) ? "by " + signal_name(WTERMSIG(how))
                                                                       : "status " + std::to_string(WEXITSTATUS(how))));
}

}  // namespace quibbet::stress
