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

void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick,
                  bool namespaces) {
    const pid_t self = ::getpid();
    std::vector<pid_t> jobs;
    int failed_start = 0;
    for (int j = 0; j < count; ++j) {
        // A clone of this process, as fork makes it (no thread runs here),
        // in namespaces of its own where asked.
        if (namespaces) ids_before_clone();
        const pid_t pid = namespaces ? static_cast<pid_t>(::syscall(SYS_clone, sandbox_flags() | SIGCHLD, nullptr,
                                                                    nullptr, nullptr, nullptr))
                                     : ::fork();
        if (pid < 0) failed_start = errno;
        // (Run by root, its ids; should that fail, it says so itself.)
        if (namespaces && pid != 0) (void)ids_after_clone(pid, 1 + j);
        if (pid < 0) break;
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // (In a process namespace of its own, its parent is out of sight.)
            if (!namespaces && ::getppid() != self) std::_Exit(1);
            enter_job();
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
            stop_descriptor(), POLLIN, 0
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
