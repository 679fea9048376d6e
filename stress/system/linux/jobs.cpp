// Jobs as processes, each one's end seen as SIGCHLD through the stop
// signals' descriptor (system/linux/stops.cpp).
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/jobs.hpp"
#include "stress/system/linux/sandbox.hpp"
#include "stress/system/linux/strays.hpp"
#include "stress/system/run.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

void* shared_memory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw_trouble("cannot make memory the jobs share", errno);
    return p;
}

namespace {

// A job's process, a clone of this one: work(j), and its end. It ends
// with its parent (`parent`, unless it is in namespaces of its own).
[[noreturn]] void be_job(int j, const std::function<void(int)>& work, bool namespaces, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // (In a process namespace of its own, its parent is out of sight.)
    if (!namespaces && ::getppid() != parent) std::_Exit(1);
    enter_job();
    try {
        work(j);
    } catch (...) {
        std::_Exit(70);
    }
    std::_Exit(0);
}

// Starts jobs 0..count-1 into `pids`, until one cannot be: 0, or the errno
// of that one.
int start_jobs(int count, const std::function<void(int)>& work, bool namespaces, std::vector<pid_t>& pids) {
    const pid_t self = ::getpid();
    for (int j = 0; j < count; ++j) {
        // A clone of this process, as fork makes it (no thread runs here),
        // in namespaces of its own where asked.
        if (namespaces) ids_before_clone();
        const pid_t pid = namespaces ? static_cast<pid_t>(::syscall(SYS_clone, sandbox_flags() | SIGCHLD, nullptr,
                                                                    nullptr, nullptr, nullptr))
                                     : ::fork();
        const int failed = pid < 0 ? errno : 0;
        // (Run by root, its ids; should that fail, it says so itself.)
        if (namespaces && pid != 0) (void)ids_after_clone(pid, 1 + j);
        if (pid < 0) return failed;
        if (pid == 0) be_job(j, work, namespaces, self);
        pids.push_back(pid);
    }
    return 0;
}

// The jobs started, as they end.
struct started_jobs {
    std::vector<pid_t> pids;
    std::vector<bool> gone;  // reaped
    std::size_t left = 0;    // not yet reaped
    int lost = 0, how = 0;   // the first job that ended other than by returning from work, and its status

    explicit started_jobs(std::vector<pid_t> p) : pids(std::move(p)), gone(pids.size(), false), left(pids.size()) {}

    // Sends sig to each job not yet reaped (still this process's child).
    void signal(int sig) const {
        for (std::size_t k = 0; k < pids.size(); ++k)
            if (!gone[k]) ::kill(pids[k], sig);
    }

    // Reaps each job that has ended; one stopped (by a solver, where it
    // can) goes on.
    void reap_ended() {
        for (std::size_t k = 0; k < pids.size(); ++k) {
            if (gone[k]) continue;
            int status = 0;
            pid_t got = 0;
            while ((got = ::waitpid(pids[k], &status, WNOHANG | WUNTRACED)) < 0 && errno == EINTR) {
            }
            if (got == 0) continue;
            if (got == pids[k] && WIFSTOPPED(status)) {
                ::kill(pids[k], SIGCONT);
                continue;
            }
            gone[k] = true;
            --left;
            if (got == pids[k] && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && lost == 0) {
                lost = pids[k];
                how = status;
            }
        }
    }

    // Ends each job not yet reaped, and waits for it.
    void end_all() const {
        for (std::size_t k = 0; k < pids.size(); ++k)
            if (!gone[k]) {
                ::kill(pids[k], SIGKILL);
                while (::waitpid(pids[k], nullptr, 0) < 0 && errno == EINTR) {
                }
            }
    }
};

// Waits until every job has ended, each seen as SIGCHLD through the signal
// descriptor, calling tick() about every tick_ms meanwhile. Returns the
// stop signal that arrived (0: none). Where there is nothing to wait with,
// every job is ended, and `failed` gets poll's errno.
int wait_for_all(started_jobs& jobs, int tick_ms, const std::function<void()>& tick, int& failed) {
    int sig = 0;
    auto stopped_at = std::chrono::steady_clock::now();
    while (jobs.left != 0) {
        struct pollfd p {
            stop_descriptor(), POLLIN, 0
        };
        const int got = ::poll(&p, 1, sig != 0 ? 100 : tick_ms > 0 ? tick_ms : -1);
        if (got < 0 && errno != EINTR) {
            failed = errno;
            jobs.end_all();
            break;
        }
        if (got == 0) tick();
        // A stop reaches the jobs through the pipe; one stopped meanwhile
        // goes on to see it, and none may take more than a couple of
        // seconds to end.
        if (sig == 0 && (sig = stop_signal()) != 0) {
            stopped_at = std::chrono::steady_clock::now();
            jobs.signal(SIGCONT);
        }
        if (sig != 0 && std::chrono::steady_clock::now() - stopped_at > std::chrono::seconds(2)) jobs.signal(SIGKILL);
        jobs.reap_ended();
    }
    return sig;
}

}  // namespace

void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick,
                  bool namespaces) {
    std::vector<pid_t> pids;
    int failed_start = start_jobs(count, work, namespaces, pids);
    started_jobs jobs(std::move(pids));
    if (failed_start != 0) jobs.signal(SIGTERM);
    jobs.reap_ended();
    const int sig = wait_for_all(jobs, tick_ms, tick, failed_start);
    end_strays();
    if (sig != 0) throw stopped{sig};
    if (failed_start != 0) throw_trouble("cannot start " + std::to_string(count) + " jobs", failed_start);
    if (jobs.lost != 0)
        throw trouble("a job ended unexpectedly: " + (WIFSIGNALED(jobs.how)
                                                          ? "by " + signal_name(WTERMSIG(jobs.how))
                                                          : "status " + std::to_string(WEXITSTATUS(jobs.how))));
}

}  // namespace quibbet::stress
