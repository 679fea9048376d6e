// output_file's steps on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/output_system.hpp"

namespace quibbet::sys {

const char* const separators = "/";

namespace {

// The files behind standard output and error when the program started.
struct stream_file {
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
};
stream_file standard[2];

bool is_standard_stream(const struct stat& st) {
    for (const stream_file& s : standard)
        if (s.known && s.dev == st.st_dev && s.ino == st.st_ino) return true;
    return false;
}

// The temporary file a fatal signal removes: its name, set while the
// signals are blocked, and whether it exists.
char armed_name[path::capacity + 1];
volatile std::sig_atomic_t armed = 0;
const int fatal[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_fatal(int sig) {
    if (armed) ::unlink(armed_name);
    // The action is the default again (SA_RESETHAND): the signal ends the
    // program as it would have, once the handler returns.
    ::raise(sig);
}

// Catches the fatal signals, once; one that was ignored stays ignored.
void catch_fatal() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const int sig : fatal) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = on_fatal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

// Holds the fatal signals back for its lifetime, so that a temporary file
// and what a handler knows of it change together.
class blocked {
public:
    blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : fatal) sigaddset(&set, sig);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~blocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    blocked(const blocked&) = delete;
    blocked& operator=(const blocked&) = delete;

private:
    sigset_t old_;
};

mode_t umask_now() {
    const mode_t u = ::umask(0);
    ::umask(u);
    return u;
}

// Links followed before giving up, as the system itself does.
constexpr int most_links = 40;

}  // namespace

void note_standard_streams() {
    for (int k = 0; k < 2; ++k) {
        struct stat st {};
        if (::fstat(k + 1, &st) == 0) standard[k] = {true, st.st_dev, st.st_ino};
    }
}

void ignore_signals(bool pipe) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (pipe) std::signal(SIGPIPE, SIG_IGN);
}

int look(const char* name, bool follow, path& target, kind& k, earlier& keep) {
    k = kind::none;
    if (!target.assign(name)) return ENAMETOOLONG;
    struct stat st {};
    if (!follow) {
        if (::lstat(name, &st) != 0) return errno == ENOENT ? 0 : errno;
        if (S_ISLNK(st.st_mode)) return 0;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return EEXIST;
    }
    if (::stat(name, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode) || is_standard_stream(st)) {
            k = kind::other;
            return 0;
        }
        if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
        k = kind::regular;
        keep = {static_cast<unsigned long>(st.st_mode), static_cast<long long>(st.st_uid),
                static_cast<long long>(st.st_gid)};
    } else if (errno != ENOENT) {
        return errno;
    }
    // The name's own links, each relative to its folder, until a name that
    // is not a link: the file found above, or where a new one goes.
    for (int step = 0;; ++step) {
        struct stat ls {};
        if (::lstat(target.c_str(), &ls) != 0) {
            if (errno != ENOENT) return errno;
            if (k == kind::none) return 0;
            k = kind::other;  // the file is there, but under no name we can reach
            return 0;
        }
        if (!S_ISLNK(ls.st_mode)) {
            if (k == kind::regular && (ls.st_dev != st.st_dev || ls.st_ino != st.st_ino)) k = kind::other;
            return 0;
        }
        if (step == most_links) return ELOOP;
        char link[path::capacity + 1];
        const ssize_t len = ::readlink(target.c_str(), link, sizeof link);
        if (len < 0) return errno;
        if (static_cast<std::size_t>(len) == sizeof link) return ENAMETOOLONG;
        if (link[0] == '/') {
            if (!target.assign(link, static_cast<std::size_t>(len))) return ENAMETOOLONG;
        } else {
            target.cut(target.name_start(separators));
            if (!target.append(link, static_cast<std::size_t>(len))) return ENAMETOOLONG;
        }
    }
}

int make_temp(const path& prefix, path& temp) {
    catch_fatal();
    if (!temp.assign(prefix.c_str(), prefix.size()) || !temp.append("XXXXXX")) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const blocked hold;
    char* const name = armed_name;
    for (std::size_t k = 0; k <= temp.size(); ++k) name[k] = temp.c_str()[k];
    const int fd = ::mkostemp(name, O_CLOEXEC);
    if (fd < 0) return -1;
    temp.assign(name);
    armed = 1;
    return fd;
}

int keep(int fd, const earlier& keep, bool replaces) {
    if (!replaces) return ::fchmod(fd, 0666 & ~umask_now()) == 0 ? 0 : errno;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    const auto uid = static_cast<uid_t>(keep.uid);
    const auto gid = static_cast<gid_t>(keep.gid);
    // Owner first: a change of owner clears the set-user and set-group bits.
    if ((now.st_uid != uid || now.st_gid != gid) && ::fchown(fd, uid, gid) != 0) return errno;
    return ::fchmod(fd, static_cast<mode_t>(keep.mode & 07777)) == 0 ? 0 : errno;
}

int open_in_place(const path& target, bool) { return ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); }

int open_to_read(const path& name) { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); }

long long read_some(int fd, char* buf, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buf, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

int write_all(int fd, const char* buf, std::size_t size) {
    while (size != 0) {
        const ssize_t put = ::write(fd, buf, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        buf += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

int cut_to(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno; }

int sync_data(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
}

int move_onto(const path& temp, const path& target) {
    {
        const blocked hold;
        if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
        armed = 0;
    }
    // The folder's entry made durable; where the folder cannot be synced the
    // rename still stands, so a failure here is no error.
    path folder;
    const std::size_t at = target.name_start(separators);
    if (at == 0 ? folder.assign(".") : folder.assign(target.c_str(), at)) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    return 0;
}

bool refused(int err) { return err == EACCES || err == EPERM || err == EBUSY || err == EXDEV || err == ENAMETOOLONG; }

void remove_temp(const path& temp) {
    const blocked hold;
    ::unlink(temp.c_str());
    armed = 0;
}

std::FILE* stream_of(int fd, bool) { return ::fdopen(fd, "w"); }

int descriptor_of(std::FILE* out) { return ::fileno(out); }

int close_fd(int fd) { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace quibbet::sys
