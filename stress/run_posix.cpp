// Running a solver on POSIX systems: posix_spawn into a process group of
// its own, which a timeout ends as a whole.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "stress/run.hpp"

extern char** environ;

namespace quibbet::stress {

const char* const program_suffix = "";

namespace {

// Waits up to `ms` milliseconds for `pid` to end, leaving it unreaped.
// True when it ended.
bool ended_within(pid_t pid, long long ms) {
#if defined(SYS_pidfd_open)
    const int pfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pfd >= 0) {
        struct pollfd p {
            pfd, POLLIN, 0
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int got = 0;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            got = ::poll(&p, 1, static_cast<int>(left > 0 ? (left < INT_MAX ? left : INT_MAX) : 0));
            if (got >= 0 || errno != EINTR) break;
        }
        ::close(pfd);
        return got > 0;
    }
#endif
    // No process descriptors here: look, with growing pauses.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(2)) pause *= 2;
    }
}

// The process groups of the programs running now.
std::mutex running_lock;
std::set<pid_t> running;

sigset_t stop_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void stop_signals_blocked() {
    const sigset_t set = stop_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int wait_for_stop(int ms) {
    const sigset_t set = stop_set();
    const struct timespec wait { ms / 1000, (ms % 1000) * 1000000L };
    const int sig = ::sigtimedwait(&set, nullptr, &wait);
    return sig > 0 ? sig : 0;
}

void end_all_runs() {
    const std::lock_guard<std::mutex> hold(running_lock);
    for (const pid_t pid : running) ::kill(-pid, SIGKILL);
}

void end_by(int sig) {
    std::signal(sig, SIG_DFL);
    const sigset_t set = stop_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    std::_Exit(128 + sig);
}

run_result run_in(const std::string& program, const std::string& folder, const std::string& out_file,
                  const std::string& err_file, double timeout) {
    run_result r;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // A group of its own, the usual signal dispositions and an empty mask.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    int err = 0;
    {
        // Known as running before anything can stop the run.
        const std::lock_guard<std::mutex> hold(running_lock);
        err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
        if (err == 0) running.insert(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        r.how = run_result::end::not_started;
        r.error = std::strerror(err);
        return r;
    }
    const bool ended = ended_within(pid, static_cast<long long>(timeout * 1000.0));
    // The group goes, whether its leader ended or ran out of time: the
    // leader, unreaped until then, keeps the group's number from reuse.
    {
        // Forgotten before it is reaped: until then its number, and its
        // group's, cannot be another process's.
        const std::lock_guard<std::mutex> hold(running_lock);
        ::kill(-pid, SIGKILL);
        running.erase(pid);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        r.how = run_result::end::timed_out;
    } else if (WIFSIGNALED(status)) {
        r.how = run_result::end::signalled;
        r.code = WTERMSIG(status);
    } else {
        r.code = WEXITSTATUS(status);
    }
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
        case SIGPIPE: return "SIGPIPE";
        case SIGXFSZ: return "SIGXFSZ";
        case SIGXCPU: return "SIGXCPU";
        default: return "signal " + std::to_string(sig);
    }
}

}  // namespace quibbet::stress
