// Jobs as processes, and the stop signals (and the jobs' ends) through a
// signalfd.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "stress/jobs.hpp"
#include "stress/run.hpp"
#include "stress/trouble.hpp"

namespace quibbet::stress {

namespace {

// Turns the stop signals and SIGCHLD into data on one descriptor, so that a single poll in the
// parent wakes for a stop, a job's end or a tick. watch_stops has to come before side_by_side:
// poll passes over a descriptor of -1, and without ticks it would then sleep through a job's end.
// The forked jobs inherit the blocked signals and the descriptor, but each has its own copy of the
// variables here.
int signals_fd = -1;
// The first stop signal read, 0 until then; once set it stays, so later calls give the same answer
// without reading.
int arrived = 0;

sigset_t stop_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// The stop signals and SIGCHLD, which says that a job may have ended.
sigset_t watched_set() {
    sigset_t set = stop_set();
    sigaddset(&set, SIGCHLD);
    return set;
}

}  // namespace

void watch_stops() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = watched_set();
    // Blocked before the descriptor exists: a signal that comes in between stays pending and is
    // read from it later, instead of taking its default action.
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) fail("cannot hold back the stop signals", errno);
    signals_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_fd < 0) fail("cannot watch for the stop signals", errno);
}

int stop_signal() {
    if (arrived != 0 || signals_fd < 0) return arrived;
    struct signalfd_siginfo info {};
    for (;;) {
        const ssize_t got = ::read(signals_fd, &info, sizeof info);
        if (got == static_cast<ssize_t>(sizeof info)) {
            // Pending SIGCHLDs merge, so one record may stand for several ended jobs; that is why
            // reap_ended asks after each job instead of counting records.
            if (info.ssi_signo == SIGCHLD) continue;  // no stop: a process ended
            arrived = static_cast<int>(info.ssi_signo);
            return arrived;
        }
        if (got < 0 && errno == EINTR) continue;
        return 0;
    }
}

int stop_descriptor() { return signals_fd; }

void end_by(int sig) {
    std::signal(sig, SIG_DFL);
    // Still blocked, the raised signal would only stay pending, so it is let through once its
    // default action is back.
    const sigset_t set = stop_set();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    // Reached only if the signal did not end the process: 130 for SIGINT, which is 2.
    std::_Exit(128 + sig);
}

void* shared_memory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) fail("cannot make memory the jobs share", errno);
    return p;
}

void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick) {
    const pid_t self = ::getpid();
    std::vector<pid_t> jobs;
    int failed_start = 0;
    for (int j = 0; j < count; ++j) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            failed_start = errno;
            break;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent that died before the prctl call sends no death signal; a changed parent id
            // shows that case.
            if (::getppid() != self) std::_Exit(1);
            try {
                work(j);
            } catch (...) {
                // The child must not unwind into the parent's code below, and _Exit keeps it from
                // flushing output buffers copied from the parent.
                std::_Exit(70);
            }
            std::_Exit(0);
        }
        jobs.push_back(pid);
    }
    int sig = 0;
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
            while ((got = ::waitpid(jobs[k], &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            if (got == 0) continue;
            // Also set when waitpid fails, so that left still reaches 0; only a status really read
            // can count as a lost job, and the first one is kept.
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
        // Ticks end once a stop has come; from then on the wait has no timeout.
        const int got = ::poll(&p, 1, tick_ms > 0 && sig == 0 ? tick_ms : -1);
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
        if (sig == 0 && (sig = stop_signal()) != 0)
            for (std::size_t k = 0; k < jobs.size(); ++k)
                if (!gone[k]) ::kill(jobs[k], sig);  // not yet reaped: still theirs
        // Reaped after the signals are read: a job that ends later raises a new SIGCHLD, which
        // wakes the next poll.
        reap_ended();
    }
    end_strays();
    // A stop goes first, as it can itself be why jobs ended badly; a failed start likewise comes
    // before a lost job.
    if (sig != 0) throw stopped{sig};
    if (failed_start != 0) fail("cannot start " + std::to_string(count) + " jobs", failed_start);
    if (lost != 0)
        throw trouble("a job ended unexpectedly: " + (WIFSIGNALED(how) ? "by " + signal_name(WTERMSIG(how))
                                                                      : "status " + std::to_string(WEXITSTATUS(how))));
}

}  // namespace quibbet::stress
