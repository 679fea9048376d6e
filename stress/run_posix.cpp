// Running a solver on Linux: in a sandbox of its own namespaces where the
// system allows it (sandbox_linux.hpp), else straight from here, as
// execute() runs it (spawn_linux.hpp). Standard output and error go to
// memory files (memfd) that no name leads to. This process is a child
// subreaper: whatever leaves a run's group comes back to it as a child,
// and end_strays() ends it (in a sandbox, its init does that).
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stress/contain.hpp"
#include "stress/jobs.hpp"
#include "stress/run.hpp"
#include "stress/sandbox_linux.hpp"
#include "stress/spawn_linux.hpp"
#include "stress/trouble.hpp"

namespace quibbet::stress {

const char* const program_suffix = "";

namespace {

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
    const folder* home = nullptr;
    std::unique_ptr<sandbox> box;

    ~parts() {
        box.reset();
        for (const int fd : {null_fd, out_fd, err_fd})
            if (fd >= 0) ::close(fd);
    }
    spawn base() const {
        spawn s;
        s.null_fd = null_fd;
        s.out_fd = out_fd;
        s.err_fd = err_fd;
        s.ignored = ignored;
        s.landlock = contained().landlock;
        // In a sandbox of its own user namespace, the processes of its
        // user there are the run's alone: a fork bomb stops at this.
        s.processes = contained().namespaces ? run_limits{}.processes : 0;
        return s;
    }
};

runner::runner(const folder& home, long long bytes) : p_(nullptr) {
    auto p = std::make_unique<parts>();
    p->home = &home;
    // The signals this process ignores (its own choice, or as it was
    // started): a solver gets each back as the default.
    int k = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) p->ignored[k++] = sig;
    }
    // Whatever a solver's processes leave running comes back here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    p->null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (p->null_fd < 0) fail("cannot open /dev/null", errno);
    p->out_fd = ::memfd_create("standard output", MFD_CLOEXEC);
    p->err_fd = p->out_fd < 0 ? -1 : ::memfd_create("standard error", MFD_CLOEXEC);
    if (p->err_fd < 0) fail("cannot make a file for a solver's output", errno);
    // A job of its own namespaces runs its solvers as its children there;
    // any other process, in a sandbox of its own.
    if (contained().namespaces && !in_own_sandbox()) {
        std::string why;
        p->box = sandbox::start(home, bytes, p->base(), why);
        if (!p->box) throw trouble("cannot start a sandbox any more: " + why);
    }
    p_ = p.release();
}

runner::~runner() { delete p_; }

const folder& runner::home() const { return p_->box ? p_->box->home() : *p_->home; }

run_result runner::run(const std::string& program, const folder& where, const run_limits& limits) {
    if (const int sig = stop_signal()) throw stopped{sig};
    for (const int fd : {p_->out_fd, p_->err_fd})
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) fail("cannot empty a solver's output", errno);
    run_result r;
    if (p_->box) {
        r = p_->box->run(program, where, limits);
    } else {
        spawn s = p_->base();
        s.program = program.c_str();
        s.dir_fd = where.descriptor();
        const environment env(limits.varied);
        s.envp = env.get();
        r = execute(s, limits, stop_descriptor(), in_own_sandbox());
        // A sandbox's folder, full: it wrote all the room there is.
        if (in_own_sandbox()) {
            const long long room = p_->home->room();
            r.folder_full = room >= 0 && room < (64 << 10);
        }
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
