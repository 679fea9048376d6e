#include "stress/system/linux/sandbox.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/contain.hpp"
#include "stress/system/run_end.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

bool in_own = false;  // this process is a sandbox's init, a job's
// This user as the system knows it, seen before any namespace of its own
// (inside one, before its map is written, it is the overflow id).
const unsigned outside_uid = ::geteuid(), outside_gid = ::getegid();

// Run by root, the id a sandbox's solvers have outside: the first of a
// range no account has, one a sandbox (box_id + 1 + job for a job's).
constexpr unsigned box_id = 0x7ffe0000u;
// Inside, root's sandbox is its root (its parent maps it to root outside,
// and the solvers' id to a box id); solvers there run as `solver_id`.
constexpr unsigned solver_id = 1;
// (Run by root:) the child waits here until its parent has mapped its ids.
int ids_mapped[2] = {-1, -1};
// The folders a sandbox shows, read-only, beside the system's (sandbox_shows).
std::vector<std::string> shown;

// The steps of the sandbox's start, each of which can fail.
enum step : int { ready, identity, mounts, new_root, root_folders, room, own_proc, own_dev, open_room };

const char* step_name(int s) {
    switch (s) {
        case identity: return "cannot map this user into a user namespace";
        case mounts: return "cannot make the sandbox's mounts private";
        case new_root: return "cannot make the sandbox's root";
        case root_folders: return "cannot make the folders of the sandbox's root";
        case room: return "cannot mount the sandbox's folder (tmpfs)";
        case own_proc: return "cannot mount the sandbox's /proc";
        case own_dev: return "cannot make the sandbox's /dev";
        case open_room: return "cannot open the sandbox's folder";
        default: return "cannot start a sandbox";
    }
}

// The system's program folders, shown in every sandbox (those there are).
const char* const system_folders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc"};

// Makes the folder `path` and those above it up from `from` (its first
// bytes, there already), each 0755 where missing. 0, or -1 with errno.
int make_path(const std::string& path, std::size_t from = 1) {
    for (std::size_t at = from + 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    }
    return 0;
}

// `path` (a folder, or a link such as merged /usr's /bin) of this
// system, shown at the same path under the new root `root`: a link as the
// same link where `as_link` (a system folder's, whose target is shown
// too), else the folder it leads to bound there (a JDK's /opt/jdk, a link
// to /opt/jdk-21); a folder bound (read-only later: read_only_elsewhere).
// A path that is not there, or under a link already made, is left out.
// `whole`: with the mounts below it. ready, or the step that failed, with
// errno.
int show(const std::string& root, const std::string& path, bool whole, bool as_link) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return ready;
    // Under a link made above (merged /usr's /bin): there already.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        struct stat up {};
        if (::lstat((root + path.substr(0, at)).c_str(), &up) == 0 && S_ISLNK(up.st_mode)) return ready;
    }
    const std::string target = root + path;
    if (S_ISLNK(st.st_mode) && as_link) {
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
        if (n <= 0) return ready;
        to[n] = '\0';
        if (make_path(target.substr(0, target.rfind('/')), root.size()) != 0) return root_folders;
        return ::symlink(to, target.c_str()) == 0 || errno == EEXIST ? ready : root_folders;
    }
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ready;
    if (make_path(target, root.size()) != 0) return root_folders;
    return ::mount(path.c_str(), target.c_str(), nullptr, MS_BIND | (whole ? MS_REC : 0), nullptr) == 0 ? ready
                                                                                                        : new_root;
}

// A /dev of the sandbox's own under `root`: null, zero, full, random and
// urandom (this system's, bound), and the links to a process's own
// descriptors; no terminal, no shared memory.
int own_devices(const std::string& root) {
    const std::string dev = root + "/dev";
    if (::mkdir(dev.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    for (const char* name : {"null", "zero", "full", "random", "urandom"}) {
        const std::string from = std::string("/dev/") + name, to = dev + "/" + name;
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        ::close(fd);
        if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) return -1;
    }
    for (const auto& [name, to] : {std::pair<const char*, const char*>{"fd", "/proc/self/fd"},
                                   {"stdin", "/proc/self/fd/0"},
                                   {"stdout", "/proc/self/fd/1"},
                                   {"stderr", "/proc/self/fd/2"}})
        if (::symlink(to, (dev + "/" + name).c_str()) != 0) return -1;
    return 0;
}

struct hello {
    int step;  // ready, or the step that failed
    int err;
};

// What a runner asks, and what it is told.
struct request {
    double cpu, wall, most_wall;
    long long largest_file, memory, processes;
    int varied;
    char stdin_file[NAME_MAX + 1];  // "": none
    char args[most_arg_bytes];      // its arguments, each ended by a NUL byte
    int arg_count;
    char program[PATH_MAX];
};

struct reply {
    carried::kind problem;  // none: it ran
    int err;
    int how, code;
    double seconds, cpu_seconds;
    long long peak;
    int folder_full;
    int left_running;
    char text[1024];
};

// A message with a descriptor.
bool send_with(int socket, const void* data, std::size_t size, int fd) {
    struct iovec io {
        const_cast<void*>(data), size
    };
    union {
        char buf[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control{};
    struct msghdr m {};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    if (fd >= 0) {
        m.msg_control = control.buf;
        m.msg_controllen = sizeof control.buf;
        struct cmsghdr* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    for (;;) {
        const ssize_t put = ::sendmsg(socket, &m, MSG_NOSIGNAL);
        if (put == static_cast<ssize_t>(size)) return true;
        if (put < 0 && errno == EINTR) continue;
        if (put >= 0) errno = EIO;
        return false;
    }
}

// A message, and the descriptor it came with (-1: none): its size, 0 at
// the other end's close, -1 with errno.
ssize_t receive_with(int socket, void* data, std::size_t size, int& fd) {
    struct iovec io {
        data, size
    };
    union {
        char buf[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control{};
    struct msghdr m {};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control.buf;
    m.msg_controllen = sizeof control.buf;
    fd = -1;
    for (;;) {
        const ssize_t got = ::recvmsg(socket, &m, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0)
            for (struct cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                    std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
        return got;
    }
}

bool write_file(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// "\040" and the like in a mount point of /proc/self/mountinfo, as bytes.
std::string unescaped(const std::string& s) {
    std::string out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 3 < s.size()) {
            const int v = (s[k + 1] - '0') * 64 + (s[k + 2] - '0') * 8 + (s[k + 3] - '0');
            out += static_cast<char>(v);
            k += 3;
        } else {
            out += s[k];
        }
    }
    return out;
}

// Every mount but the sandbox's own folder and /proc made read-only, with
// the flags it has kept (those a mount of a more privileged namespace is
// locked with must stay). Best effort: Landlock, where the kernel has it,
// keeps a solver's writes in its folder anyway.
void read_only_elsewhere(const std::string& room_path) {
    std::FILE* in = std::fopen("/proc/self/mountinfo", "re");
    if (!in) return;
    std::vector<std::pair<std::string, unsigned long>> points;
    char line[8192];
    while (std::fgets(line, sizeof line, in)) {
        char point[4096], options[1024];
        if (std::sscanf(line, "%*s %*s %*s %*s %4095s %1023s", point, options) != 2) continue;
        const std::string p = unescaped(point);
        if (p == room_path || p.rfind(room_path + "/", 0) == 0 || p == "/proc" || p.rfind("/proc/", 0) == 0 ||
            p.rfind("/dev/", 0) == 0)
            continue;
        unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
        const std::string o = std::string(",") + options + ",";
        if (o.find(",nosuid,") != std::string::npos) flags |= MS_NOSUID;
        if (o.find(",nodev,") != std::string::npos) flags |= MS_NODEV;
        if (o.find(",noexec,") != std::string::npos) flags |= MS_NOEXEC;
        if (o.find(",noatime,") != std::string::npos) flags |= MS_NOATIME;
        if (o.find(",nodiratime,") != std::string::npos) flags |= MS_NODIRATIME;
        if (o.find(",relatime,") != std::string::npos) flags |= MS_RELATIME;
        points.emplace_back(p, flags);
    }
    std::fclose(in);
    for (const auto& [p, flags] : points) ::mount(nullptr, p.c_str(), nullptr, flags, nullptr);
}

// A sandbox's start in its new namespaces (a sandbox's init, or a job's
// own process): its ids mapped, its mounts private, a root of its own
// with a /dev and /proc of its own and its folder (a tmpfs of `bytes`,
// opened into `room_fd`), the rest read-only. ready, or the step that
// failed, with errno.
int move_in(const std::string& home_path, long long bytes, unsigned outside_uid, unsigned outside_gid, int& room_fd) {
    // Inside, solvers run as an ordinary user (never root, whose
    // capabilities would let a solver undo the mounts): the same id as
    // outside; run by root, an id of their own (its parent maps them).
    const bool root = outside_uid == 0;
    // (Its own /proc files are this user's only while it is dumpable.)
    ::prctl(PR_SET_DUMPABLE, 1);
    if (root) {
        ::close(ids_mapped[1]);
        // Its parent's word: 0, or why it could not map them.
        int err = 0;
        ssize_t got = 0;
        while ((got = ::read(ids_mapped[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        ::close(ids_mapped[0]);
        ids_mapped[0] = ids_mapped[1] = -1;
        if (got != static_cast<ssize_t>(sizeof err)) err = got < 0 ? errno : EIO;
        if (err != 0) return errno = err, identity;
    } else {
        if (!write_file("/proc/self/setgroups", "deny") && errno != ENOENT) return identity;
        if (!write_file("/proc/self/uid_map", std::to_string(outside_uid) + " " + std::to_string(outside_uid) + " 1\n"))
            return identity;
        if (!write_file("/proc/self/gid_map", std::to_string(outside_gid) + " " + std::to_string(outside_gid) + " 1\n"))
            return identity;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return mounts;
    // A root of its own, as bubblewrap makes one: a tmpfs (over its folder,
    // seen by this namespace alone) that shows the system's program
    // folders and those shown (sandbox_shows), a /dev and /proc of its
    // own, and its folder.
    const std::string& root_dir = home_path;
    if (::mount("tmpfs", root_dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=4096,mode=0755") != 0)
        return new_root;
    for (const char* f : system_folders)
        if (const int s = show(root_dir, f, true, true); s != ready) return s;
    for (const std::string& f : shown) {
        // A folder above the sandbox's own (a solver's, holding the
        // temporary folder): bound alone, its folder mounted below.
        const bool above = home_path.rfind(f + "/", 0) == 0;
        if (const int s = show(root_dir, f, !above, false); s != ready) return s;
    }
    if (own_devices(root_dir) != 0) return own_dev;
    const std::string proc = root_dir + "/proc", tmp = root_dir + "/tmp", inside = root_dir + home_path;
    if ((::mkdir(proc.c_str(), 0555) != 0 && errno != EEXIST) || (::mkdir(tmp.c_str(), 0755) != 0 && errno != EEXIST))
        return root_folders;
    if (::mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) return own_proc;
    // By its name: a descriptor's mount is the other namespace's.
    // (Run by root, its solvers' id may pass through it to their folders,
    // as a shell's cd to the working folder does; no more.)
    const std::string size = "size=" + std::to_string(bytes) + ",nr_inodes=4096,mode=" + (root ? "0711" : "0700");
    if (make_path(inside, root_dir.size()) != 0) return root_folders;
    if (::mount("tmpfs", inside.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) return room;
    // The old root goes: pivot_root(".", ".") stacks it over the new, and
    // the detach takes it away.
    if (::chdir(root_dir.c_str()) != 0 || ::syscall(SYS_pivot_root, ".", ".") != 0 || ::umount2(".", MNT_DETACH) != 0 ||
        ::chdir("/") != 0)
        return new_root;
    read_only_elsewhere(home_path);
    room_fd = ::open(home_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (room_fd < 0) return open_room;
    ::prctl(PR_SET_DUMPABLE, 0);
    return ready;
}

// A request's run, by this sandbox's init: `dir`, the run's folder; its
// folder's room, on `room_fd`.
reply answer(request& q, int dir, const spawn& with, int room_fd) {
    reply a{};
    a.problem = carried::kind::none;
    q.program[sizeof q.program - 1] = '\0';
    q.stdin_file[sizeof q.stdin_file - 1] = '\0';
    run_limits limits;
    limits.cpu = q.cpu;
    limits.wall = q.wall;
    limits.most_wall = q.most_wall;
    limits.largest_file = q.largest_file;
    limits.memory = q.memory;
    limits.processes = q.processes;
    spawn s = with;
    s.program = q.program;
    s.dir_fd = dir;
    if (q.stdin_file[0] != '\0') s.stdin_file = q.stdin_file;
    q.args[sizeof q.args - 1] = '\0';
    const char* args[most_args + 1] = {};
    for (int k = 0, at = 0; k < q.arg_count && k < static_cast<int>(most_args) && at < static_cast<int>(sizeof q.args);
         ++k) {
        args[k] = q.args + at;
        at += static_cast<int>(std::strlen(q.args + at)) + 1;
    }
    s.args = args;
    try {
        const environment env(q.varied != 0);
        s.envp = env.get();
        const run_result r = execute(s, limits, -1, true);
        a.how = static_cast<int>(r.how);
        a.code = r.code;
        a.seconds = r.seconds;
        a.cpu_seconds = r.cpu_seconds;
        a.peak = r.peak_memory;
        a.left_running = r.left_running ? 1 : 0;
        struct statfs fs {};
        a.folder_full = folder_full(::fstatfs(room_fd, &fs) != 0
                                        ? -1
                                        : static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_bsize));
    } catch (...) {
        const carried c = carry_current();
        a.problem = c.what;
        a.err = c.code;
        std::snprintf(a.text, sizeof a.text, "%s", c.text.c_str());
    }
    return a;
}

// The sandbox's init: its namespaces' start, then runs until its runner
// goes.
[[noreturn]] void serve(int socket, int home_fd, const std::string& home_path, long long bytes, const spawn& base,
                        unsigned outside_uid, unsigned outside_gid) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto fail_at = [socket](int s) {
        const hello h{s, errno};
        (void)send_with(socket, &h, sizeof h, -1);
        ::_exit(1);
    };
    int room_fd = -1;
    if (const int s = move_in(home_path, bytes, outside_uid, outside_gid, room_fd); s != ready) fail_at(s);
    const spawn& with = base;
    ::close(home_fd);
    const hello h{ready, 0};
    if (!send_with(socket, &h, sizeof h, room_fd)) ::_exit(1);
    for (;;) {
        request q{};
        int dir = -1;
        const ssize_t got = receive_with(socket, &q, sizeof q, dir);
        if (got <= 0) ::_exit(0);  // the runner is gone
        reply a{};
        if (got != static_cast<ssize_t>(sizeof q) || dir < 0) {
            a.problem = carried::kind::trouble;
            std::snprintf(a.text, sizeof a.text, "a sandbox got a request it cannot read");
        } else {
            a = answer(q, dir, with, room_fd);
        }
        if (dir >= 0) ::close(dir);
        if (!send_with(socket, &a, sizeof a, -1)) ::_exit(1);
    }
}

// Errors of a namespace's start (of its step `s`: ready for the clone)
// that say this system or its settings give this user none: the runner
// then runs solvers itself. Any other failure is trouble.
bool none_here(int s, int err) {
    const bool refusable = s == ready || s == identity || s == mounts || s == new_root || s == own_proc;
    return refusable && (err == EPERM || err == EINVAL || err == ENOSYS || err == EACCES);
}

}  // namespace

long sandbox_flags() { return CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWIPC; }

void sandbox_shows(std::vector<std::string> folders) {
    // Each once, and none within one shown already (a system folder too).
    for (const char* f : system_folders) folders.emplace_back(f);
    std::sort(folders.begin(), folders.end());
    shown.clear();
    std::vector<std::string> all;
    for (const std::string& f : folders) {
        if (f.size() < 2 || f[0] != '/') continue;
        bool within = false;
        for (const std::string& a : all) within = within || f == a || f.rfind(a + "/", 0) == 0;
        if (within) continue;
        all.push_back(f);
        if (std::find_if(std::begin(system_folders), std::end(system_folders),
                         [&f](const char* s) { return f == s; }) == std::end(system_folders))
            shown.push_back(f);
    }
}

int solvers_uid() { return outside_uid == 0 ? static_cast<int>(solver_id) : -1; }

void ids_before_clone() {
    if (outside_uid == 0 && ::pipe2(ids_mapped, O_CLOEXEC) != 0) throw_trouble("cannot start a sandbox", errno);
}

int ids_after_clone(long pid, int box) {
    if (outside_uid != 0) return 0;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string map =
        "0 0 1\n" + std::to_string(solver_id) + " " + std::to_string(box_id + static_cast<unsigned>(box)) + " 1\n";
    const bool ok = write_file((proc + "/uid_map").c_str(), map) && write_file((proc + "/gid_map").c_str(), map);
    const int err = ok ? 0 : errno;
    (void)!::write(ids_mapped[1], &err, sizeof err);
    ::close(ids_mapped[0]);
    ::close(ids_mapped[1]);
    ids_mapped[0] = ids_mapped[1] = -1;
    return err;
}

folder enter_sandbox(const folder& made, long long bytes) {
    int room_fd = -1;
    if (const int s = move_in(made.path(), bytes, outside_uid, outside_gid, room_fd); s != ready)
        throw_trouble(step_name(s), errno);
    in_own = true;
    return folder::of(room_fd, made.path());
}

bool in_own_sandbox() { return in_own; }

std::unique_ptr<sandbox> sandbox::start(const folder& home, long long bytes, const spawn& base, lack& why) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        throw_trouble("cannot start a sandbox", errno);
    const unsigned uid = outside_uid, gid = outside_gid;
    const long flags = sandbox_flags() | SIGCHLD;
    ids_before_clone();
    // A clone of this process, as fork makes it (this program runs no
    // threads), in namespaces of its own.
    const long pid = ::syscall(SYS_clone, flags, nullptr, nullptr, nullptr, nullptr);
    if (pid > 0) (void)ids_after_clone(pid, 0);  // (a failure: the child says so)
    if (pid < 0) {
        const int err = errno;
        ::close(pair[0]);
        ::close(pair[1]);
        (void)ids_after_clone(pid, 0);
        if (none_here(ready, err)) {
            why = {lack::call, "user namespaces", err};
            return nullptr;
        }
        throw_trouble("cannot start a sandbox", err);
    }
    if (pid == 0) {
        ::close(pair[0]);
        serve(pair[1], home.descriptor(), home.path(), bytes, base, uid, gid);
    }
    ::close(pair[1]);
    std::unique_ptr<sandbox> s(new sandbox);
    s->pid_ = static_cast<int>(pid);
    s->socket_ = pair[0];
    s->bytes_ = bytes;
    hello h{-1, 0};
    int room_fd = -1;
    const ssize_t got = receive_with(s->socket_, &h, sizeof h, room_fd);
    if (got == static_cast<ssize_t>(sizeof h) && h.step == ready && room_fd >= 0) {
        s->home_ = folder::of(room_fd, home.path());
        return s;
    }
    if (room_fd >= 0) ::close(room_fd);
    if (got != static_cast<ssize_t>(sizeof h)) throw_trouble("cannot start a sandbox", got < 0 ? errno : EIO);
    if (none_here(h.step, h.err)) {
        why = {lack::call, step_name(h.step), h.err};
        return nullptr;
    }
    throw_trouble(step_name(h.step), h.err);
}

sandbox::~sandbox() {
    if (socket_ >= 0) ::close(socket_);
    if (pid_ > 0) {
        // Its init ends, and with it every process of its namespace.
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

namespace {

// What a runner asks a sandbox: a run of `program` under `limits`.
request request_of(const std::string& program, const run_limits& limits) {
    request q{};
    q.cpu = limits.cpu;
    q.wall = limits.wall;
    q.most_wall = limits.most_wall;
    q.largest_file = limits.largest_file;
    q.memory = limits.memory;
    q.processes = limits.processes;
    q.varied = limits.varied ? 1 : 0;
    if (program.size() >= sizeof q.program) throw user_error(std::strerror(ENAMETOOLONG), ENAMETOOLONG);
    if (limits.stdin_file.size() >= sizeof q.stdin_file) throw trouble("a file name too long for a sandbox");
    std::memcpy(q.stdin_file, limits.stdin_file.c_str(), limits.stdin_file.size() + 1);
    std::size_t at = 0;
    for (const std::string& a : limits.args) {
        if (q.arg_count == static_cast<int>(most_args) || at + a.size() + 1 > sizeof q.args)
            throw trouble("arguments too long for a sandbox");
        std::memcpy(q.args + at, a.c_str(), a.size() + 1);
        at += a.size() + 1;
        ++q.arg_count;
    }
    std::memcpy(q.program, program.c_str(), program.size() + 1);
    return q;
}

}  // namespace

run_result sandbox::run(const std::string& program, const folder& where, const run_limits& limits) {
    const request q = request_of(program, limits);
    if (!send_with(socket_, &q, sizeof q, where.descriptor())) throw_trouble("cannot give a sandbox a run", errno);
    // Its reply, or a stop signal: then the sandbox ends, with the run.
    for (;;) {
        struct pollfd p[2] = {{socket_, POLLIN, 0}, {stop_descriptor(), POLLIN, 0}};
        const int n = ::poll(p, p[1].fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw_trouble("cannot wait for a sandbox", errno);
        if (p[1].fd >= 0 && p[1].revents != 0)
            if (const int sig = stop_signal()) {
                ::kill(pid_, SIGKILL);
                while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
                }
                pid_ = -1;
                throw stopped{sig};
            }
        if (p[0].revents != 0) break;
    }
    reply a{};
    int fd = -1;
    const ssize_t got = receive_with(socket_, &a, sizeof a, fd);
    if (fd >= 0) ::close(fd);
    if (got != static_cast<ssize_t>(sizeof a)) {
        const int err = errno;
        if (got < 0) {
            // No reply to read: this sandbox is no use any more.
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
            throw_trouble("cannot hear from a solver's sandbox", err);
        }
        // It ended: say how.
        int status = 0;
        std::string how = "it ended unexpectedly";
        ::kill(pid_, SIGKILL);  // (should it be ending still)
        if (::waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            how += WIFSIGNALED(status) ? " by " + signal_name(WTERMSIG(status))
                                       : ", status " + std::to_string(WEXITSTATUS(status));
        }
        throw trouble("a solver's sandbox: " + how);
    }
    a.text[sizeof a.text - 1] = '\0';
    rethrow({a.problem, a.err, a.text});
    run_result r;
    r.how = static_cast<run_result::end>(a.how);
    r.code = a.code;
    r.seconds = a.seconds;
    r.cpu_seconds = a.cpu_seconds;
    r.peak_memory = a.peak;
    r.folder_full = a.folder_full != 0;
    r.left_running = a.left_running != 0;
    return r;
}

}  // namespace quibbet::stress
