// Ending what a solver's processes leave running: they come back to this
// process, a child subreaper, as its children; /proc says which are left.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/linux/strays.hpp"

namespace quibbet::stress {

namespace {

// The children of this process that are still running, from /proc.
std::vector<pid_t> live_children() {
    std::vector<pid_t> kids;
    DIR* d = ::opendir("/proc");
    if (!d) throw_trouble("cannot look for the processes a solver left running: /proc", errno);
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

}  // namespace

void end_strays() {
    for (int empty_looks = 0;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) != 0) {
            if (errno == EINTR) continue;
            if (errno == ECHILD) return;
            throw_trouble("cannot wait for the processes a solver left", errno);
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
                throw_trouble("cannot wait for the processes a solver left", errno);
        }
    }
}

}  // namespace quibbet::stress
