// Running a solver on Linux: in a sandbox of its own namespaces where the
// system allows it (system/linux/sandbox.hpp), else straight from here, as
// execute() runs it (system/linux/spawn.hpp). Standard output and error go to
// memory files (memfd) that no name leads to. This process is a child
// subreaper: whatever leaves a run's group comes back to it as a child,
// and end_strays() ends it (system/linux/strays.hpp; in a sandbox, its init does
// that).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/contain.hpp"
#include "stress/system/linux/filter.hpp"
#include "stress/system/linux/sandbox.hpp"
#include "stress/system/linux/spawn.hpp"
#include "stress/system/run.hpp"
#include "stress/system/run_end.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

// The first `shown` bytes of the memory file `fd` into `text`, and its size.
void keep_start(int fd, std::size_t shown, std::string& text, long long& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw_trouble("cannot read a solver's output", errno);
    size = static_cast<long long>(st.st_size);
    text.resize(static_cast<unsigned long long>(size) < shown ? static_cast<std::size_t>(size) : shown);
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t n = ::pread(fd, &text[have], text.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw_trouble("cannot read a solver's output", errno);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    text.resize(have);
}

// The last bytes of a file of `size` bytes, as many as the `kept` first
// bytes have not shown, up to a few lines' worth.
void keep_end(int fd, std::size_t kept, long long size, std::string& text) {
    const long long from = std::max(static_cast<long long>(kept), size - static_cast<long long>(end_bytes));
    text.assign(static_cast<std::size_t>(std::max(0LL, size - from)), '\0');
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t n =
            ::pread(fd, &text[have], text.size() - have, static_cast<off_t>(from + static_cast<long long>(have)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw_trouble("cannot read a solver's output", errno);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    text.resize(have);
}

}  // namespace

struct runner::parts {
    int null_fd = -1, out_fd = -1, err_fd = -1;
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
        s.landlock = contained().landlock;
        s.filter = contained().filter ? made_filter() : nullptr;
        s.uid = contained().namespaces ? solvers_uid() : -1;
        // In a sandbox of its own user namespace, the processes of its
        // user there are the run's alone: a fork bomb stops at this.
        s.processes = contained().namespaces ? run_limits{}.processes : 0;
        return s;
    }
};

runner::runner(const folder& home, long long bytes) : p_(nullptr) {
    auto p = std::make_unique<parts>();
    p->home = &home;
    // Whatever a solver's processes leave running comes back here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    p->null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (p->null_fd < 0) throw_trouble("cannot open /dev/null", errno);
    p->out_fd = ::memfd_create("standard output", MFD_CLOEXEC);
    p->err_fd = p->out_fd < 0 ? -1 : ::memfd_create("standard error", MFD_CLOEXEC);
    if (p->err_fd < 0) throw_trouble("cannot make a file for a solver's output", errno);
    // A job of its own namespaces runs its solvers as its children there;
    // any other process, in a sandbox of its own.
    if (contained().namespaces && !in_own_sandbox()) {
        lack why;
        p->box = sandbox::start(home, bytes, p->base(), why);
        if (!p->box) throw trouble("cannot start a sandbox any more: " + failed_call(why));
    }
    p_ = p.release();
}

runner::~runner() { delete p_; }

const folder& runner::home() const { return p_->box ? p_->box->home() : *p_->home; }

run_result runner::run(const std::string& program, const folder& where, const run_limits& limits) {
    if (const int sig = stop_signal()) throw stopped{sig};
    for (const int fd : {p_->out_fd, p_->err_fd})
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            throw_trouble("cannot empty a solver's output", errno);
    run_result r;
    if (p_->box) {
        r = p_->box->run(program, where, limits);
    } else {
        spawn s = p_->base();
        s.program = program.c_str();
        s.dir_fd = where.descriptor();
        if (!limits.stdin_file.empty()) s.stdin_file = limits.stdin_file.c_str();
        const char* args[most_args + 1] = {};
        for (std::size_t k = 0; k < limits.args.size() && k < most_args; ++k) args[k] = limits.args[k].c_str();
        s.args = args;
        const environment env(limits.varied);
        s.envp = env.get();
        r = execute(s, limits, stop_descriptor(), in_own_sandbox());
        // A sandbox's folder, full: it wrote all the room there is.
        if (in_own_sandbox()) r.folder_full = folder_full(p_->home->room());
    }
    // What it wrote on its standard streams: the first bytes, and how much.
    keep_start(p_->out_fd, limits.shown, r.out, r.out_size);
    keep_start(p_->err_fd, limits.shown, r.err, r.err_size);
    keep_end(p_->err_fd, r.err.size(), r.err_size, r.err_end);
    // A file past the file-size limit: the write that would pass it was
    // refused with SIGXFSZ. (What is too much on the standard streams is
    // the checker's to judge: classify.)
    r.too_large = r.how == run_result::end::signalled && r.code == SIGXFSZ;
    return r;
}

const int stack_signal = SIGSEGV;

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
