// What the processes a run left running have used so far, from /proc.
//
// The tree is found from this process's children (/proc/PID/task/TID/
// children, for each thread), and theirs, down to the leaves. Each
// process's /proc/PID/stat gives its processor time (all its threads) and
// that of the children it has waited for; /proc/PID/task/TID/schedstat
// gives each thread's time on a processor and its time waiting for one.
// A look costs a few small reads a process; the runner looks now and then
// while a run goes on, never at its start.
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stress/system/linux/use.hpp"

namespace quibbet::stress {

namespace {

// The text of a small file of /proc ("" when it is gone: the process ended
// meanwhile).
std::string small_file(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[4096];
    std::string text;
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buf, static_cast<std::size_t>(got));
        if (text.size() > 1 << 20) break;  // no file of these is that long
    }
    ::close(fd);
    return text;
}

// The threads of process `pid` (their ids), from /proc/PID/task.
std::vector<std::string> threads_of(const std::string& pid) {
    std::vector<std::string> tids;
    DIR* d = ::opendir(("/proc/" + pid + "/task").c_str());
    if (!d) return tids;
    while (const struct dirent* e = ::readdir(d))
        if (e->d_name[0] >= '0' && e->d_name[0] <= '9') tids.emplace_back(e->d_name);
    ::closedir(d);
    return tids;
}

void children_of(const std::string& pid, const std::vector<std::string>& tids, std::vector<std::string>& into) {
    for (const std::string& tid : tids) {
        std::string name = "/proc/";
        name += pid;
        name += "/task/";
        name += tid;
        name += "/children";
        const std::string list = small_file(name);
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t end = list.find(' ', at);
            const std::string child = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!child.empty()) into.push_back(child);
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
}

// A process's own processor time (utime + stime of /proc/PID/stat, all its
// threads) and that of the children it has waited for (cutime + cstime),
// in seconds.
struct spent {
    double own = 0, waited = 0;
    long long resident = 0;  // bytes
};
spent processor_seconds(const std::string& pid) {
    const std::string stat = small_file("/proc/" + pid + "/stat");
    // "pid (name) state ppid ...": the name may hold anything, so from the
    // last ')'. The state is the 3rd field, utime the 14th.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    const char* p = stat.c_str() + close + 1;
    // utime, stime, cutime, cstime: fields 14 to 17; rss (pages): 24.
    unsigned long long field[4] = {}, rss = 0;
    for (int n = 3; *p != '\0' && n <= 24; ++n) {
        while (*p == ' ') ++p;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(p, &end, 10);
        if (n >= 14 && n <= 17) field[n - 14] = v;
        if (n == 24) rss = v;
        if (end == p) ++end;  // the state letter
        p = end;
    }
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    static const long page = ::sysconf(_SC_PAGESIZE);
    const double tick = static_cast<double>(ticks > 0 ? ticks : 100);
    return {static_cast<double>(field[0] + field[1]) / tick, static_cast<double>(field[2] + field[3]) / tick,
            static_cast<long long>(rss) * (page > 0 ? page : 4096)};
}

// The state letter of a process's or thread's stat text ("pid (name)
// state ...": the name may hold anything, so after the last ')'); 0 where
// there is none (it is gone).
char state_of(const std::string& stat) {
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

// Whether a thread is running, ready to, or held in the kernel
// (uninterruptible: the disk, or a lock of the kernel's on a busy machine),
// not asleep or stopped: its state in /proc/PID/task/TID/stat.
bool busy_thread(const std::string& pid, const std::string& tid) {
    const char state = state_of(small_file("/proc/" + pid + "/task/" + tid + "/stat"));
    return state == 'R' || state == 'D';
}

// Time on a processor and time waiting for one, of a thread, in seconds;
// false where the kernel keeps no such account.
bool scheduled_seconds(const std::string& pid, const std::string& tid, double& seconds) {
    const std::string text = small_file("/proc/" + pid + "/task/" + tid + "/schedstat");
    unsigned long long on = 0, waiting = 0;
    if (std::sscanf(text.c_str(), "%llu %llu", &on, &waiting) != 2) return false;
    seconds = static_cast<double>(on + waiting) / 1e9;
    return true;
}

}  // namespace

tree_use use_of_children(bool threads) {
    tree_use u;
    u.scheduled_known = true;
    const std::string self = std::to_string(::getpid());
    std::vector<std::string> todo;
    children_of(self, threads_of(self), todo);
    // A process with a thousand descendants is a fork bomb's; its parent
    // sees it on the next look, once some have ended.
    for (std::size_t k = 0; k < todo.size() && k < 4096; ++k) {
        const std::string pid = todo[k];
        const std::vector<std::string> tids = threads_of(pid);
        const spent s = processor_seconds(pid);
        u.processor += s.own + s.waited;
        u.resident += s.resident;
        u.largest = std::max(u.largest, s.resident);
        // Each thread counts as a process, as the kernel's bound counts it.
        u.processes += tids.empty() ? 1 : static_cast<long long>(tids.size());
        // The threads' time on a processor is the process's own time; what
        // its waited-for children spent was spent running too.
        if (threads) {
            double on = 0;
            bool known = !tids.empty();
            for (const std::string& tid : tids) {
                double one = 0;
                known = known && scheduled_seconds(pid, tid, one);
                on += one;
                u.busy = u.busy || busy_thread(pid, tid);
            }
            u.scheduled += s.waited + (known ? on : s.own);
            u.scheduled_known = u.scheduled_known && known;
        }
        children_of(pid, tids, todo);
    }
    return u;
}

bool others_running(int solver) {
    std::vector<std::string> kids;
    children_of("self", threads_of("self"), kids);
    const std::string own = std::to_string(solver);
    for (const std::string& pid : kids) {
        // Running unless gone, ended (Z) or being reaped (X).
        const char state = pid == own ? '\0' : state_of(small_file("/proc/" + pid + "/stat"));
        if (state != '\0' && state != 'Z' && state != 'X') return true;
    }
    return false;
}

}  // namespace quibbet::stress
