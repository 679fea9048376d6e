// Folders on Linux: every step relative to an open folder, no
// symbolic link followed (O_NOFOLLOW, AT_SYMLINK_NOFOLLOW), and a tree
// removed with two descriptors at a time, however deep a solver made it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "stress/errors.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

namespace {

constexpr int dir_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr long tmpfs_magic = 0x01021994;

// Descriptors held back from the work folder's making to its removal, so
// that it can be removed however few are left then (removing a tree takes
// three at a time).
int spare[3] = {-1, -1, -1};

// A name a solver chose, for a message: its control bytes (a terminal's
// escapes among them) spelled out, so that the message stays one plain
// line.
std::string visible(const std::string& name) {
    std::string out;
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string joined(const std::string& dir, const std::string& name) { return dir + "/" + visible(name); }

int open_dir(int at, const std::string& name, const std::string& shown) {
    for (;;) {
        const int fd = ::openat(at, name.c_str(), dir_flags);
        if (fd >= 0) return fd;
        if (errno != EINTR) throw_trouble("cannot open " + shown, errno);
    }
}

void close_fd(int fd) {
    if (fd >= 0) ::close(fd);
}

// A folder of this user that a solver made unreadable or unwritable gets
// its owner's rights back, so that it can be emptied.
void own_rights(int fd, const std::string& shown) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw_trouble("cannot look at " + shown, errno);
    if ((st.st_mode & 0700) != 0700 && ::fchmod(fd, (st.st_mode & 07777) | 0700) != 0)
        throw_trouble("cannot remove what is in " + shown, errno);
}

// Removes every entry of `fd` that is not a folder, and returns the name of
// one that is, or an empty string when none is left. `shown_of` names it
// for a message (made only for one).
std::string pass(int fd, const std::function<std::string()>& shown_of) {
    auto shown = [&] { return shown_of(); };
    const int copy = ::dup(fd);
    if (copy < 0) throw_trouble("cannot read " + shown(), errno);
    DIR* d = ::fdopendir(copy);
    if (!d) {
        const int err = errno;
        ::close(copy);
        throw_trouble("cannot read " + shown(), err);
    }
    ::rewinddir(d);
    std::string sub;
    bool rights = false;
    for (;;) {
        errno = 0;
        const struct dirent* e = ::readdir(d);
        if (!e) {
            const int err = errno;
            ::closedir(d);
            if (err != 0) throw_trouble("cannot read " + shown(), err);
            return sub;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) is_dir = S_ISDIR(st.st_mode);
        }
        if (is_dir) {
            if (sub.empty()) sub = name;
            continue;
        }
        for (;;) {
            if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT) break;
            if ((errno == EACCES || errno == EPERM) && !rights) {
                own_rights(fd, shown());
                rights = true;
                continue;
            }
            const int err = errno;
            ::closedir(d);
            throw_trouble("cannot remove " + joined(shown(), name), err);
        }
    }
}

// The way down a tree being removed from the folder `at`: the name and
// identity of each folder on it, from the top.
struct way_down {
    struct level {
        std::string name;
        dev_t dev;
        ino_t ino;
    };
    const std::string& shown_at;  // `at`, for a message
    std::vector<level> down;

    // The folder `levels` down, named for a message.
    std::string shown(std::size_t levels) const {
        std::string s = shown_at;
        for (std::size_t k = 0; k < levels && k < down.size(); ++k) s = joined(s, down[k].name);
        return s;
    }

    // Opens `sub` in the folder `in`, one level further down, giving it its
    // owner's rights first where a solver took them away.
    int enter(int in, const std::string& sub, const std::function<std::string()>& shown_sub) {
        int got = ::openat(in, sub.c_str(), dir_flags);
        if (got < 0 && errno == EACCES) {
            struct stat s {};
            if (::fstatat(in, sub.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode) &&
                ::fchmodat(in, sub.c_str(), (s.st_mode & 07777) | 0700, 0) == 0)
                got = ::openat(in, sub.c_str(), dir_flags);
        }
        if (got < 0) {
            const int err = errno;
            throw_trouble("cannot open " + shown_sub(), err);
        }
        struct stat s {};
        if (::fstat(got, &s) != 0) {
            const int err = errno;
            ::close(got);
            throw_trouble("cannot look at " + shown_sub(), err);
        }
        down.push_back({sub, s.st_dev, s.st_ino});
        return got;
    }

    // The folder above `fd`, by "..", once the bottom level is taken off the
    // way (not at the top): checked to be the one passed on the way down.
    int up_from(int fd) const {
        const int up = ::openat(fd, "..", dir_flags);
        if (up < 0) {
            const int err = errno;
            throw_trouble("cannot open " + shown(down.size()), err);
        }
        struct stat s {};
        if (::fstat(up, &s) != 0 || s.st_dev != down.back().dev || s.st_ino != down.back().ino) {
            close_fd(up);
            throw_trouble("cannot remove " + shown(down.size()) + ": it moved while being removed", EBUSY);
        }
        return up;
    }
};

// Removes the empty folder `name` in `in`, giving `in` its owner's rights
// first where they were taken away and `own` allows it (`shown_in` names
// `in` for a message).
void remove_empty(int in, const std::string& name, bool own, const std::function<std::string()>& shown_in) {
    bool rights = false;
    for (;;) {
        if (::unlinkat(in, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return;
        if ((errno == EACCES || errno == EPERM) && !rights && own) {
            own_rights(in, shown_in());
            rights = true;
            continue;
        }
        const int err = errno;
        throw_trouble("cannot remove " + joined(shown_in(), name), err);
    }
}

// Removes `name` in the folder `at` and all it holds. Going down it keeps
// the name and identity of each folder on the way, and comes back up by
// "..", checked against them: no descriptor per level, no link followed,
// and no more memory a level than that (a path for a message is made only
// for one).
void remove_tree(int at, const std::string& name, const std::string& shown_at) {
    struct stat st {};
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        throw_trouble("cannot look at " + joined(shown_at, name), errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(at, name.c_str(), 0) != 0 && errno != ENOENT)
            throw_trouble("cannot remove " + joined(shown_at, name), errno);
        return;
    }
    way_down w{shown_at, {}};
    const auto shown_here = [&w] { return w.shown(w.down.size()); };
    int fd = w.enter(at, name, [&] { return joined(shown_at, name); });
    try {
        while (!w.down.empty()) {
            const std::string sub = pass(fd, shown_here);
            if (!sub.empty()) {
                const int next = w.enter(fd, sub, [&] { return joined(shown_here(), sub); });
                ::close(fd);
                fd = next;
                continue;
            }
            // Empty: up one level, and remove it there.
            const std::string done = w.down.back().name;
            w.down.pop_back();
            const int up = w.down.empty() ? at : w.up_from(fd);
            ::close(fd);
            fd = w.down.empty() ? -1 : up;
            remove_empty(up, done, up != at, shown_here);
        }
    } catch (...) {
        close_fd(fd);
        throw;
    }
}

// Where the work folder goes: TMPDIR when set; else a memory file system
// where the system has one, so that a solver's syncs cost nothing; else
// /tmp.
std::string temporary_base() {
    if (const char* t = std::getenv("TMPDIR"); t && *t) return t;
    std::vector<std::string> memory{"/dev/shm"};
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') memory.emplace_back(x);
    for (const std::string& m : memory) {
        struct statfs fs {};
        if (::statfs(m.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == tmpfs_magic &&
            ::access(m.c_str(), W_OK | X_OK) == 0)
            return m;
    }
    return "/tmp";
}

}  // namespace

int may_write(const std::string& dir) {
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string make_beside(const std::string& dir, const std::string& prefix) {
    std::string name = joined(dir, prefix + "XXXXXX");
    if (!::mkdtemp(&name[0])) throw_trouble("cannot make a folder in " + dir, errno);
    return name;
}

bool rename_folder(const std::string& from, const std::string& to, int& err) {
    // RENAME_NOREPLACE: nothing made there meanwhile is replaced.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u << 0) == 0) return true;
    err = errno;
    return false;
}

folder::~folder() {
    close_fd(fd_);
    close_fd(parent_);
}

folder::folder(folder&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      parent_(std::exchange(o.parent_, -1)),
      leaf_(std::move(o.leaf_)),
      path_(std::move(o.path_)) {}

folder& folder::operator=(folder&& o) noexcept {
    if (this != &o) {
        close_fd(fd_);
        close_fd(parent_);
        fd_ = std::exchange(o.fd_, -1);
        parent_ = std::exchange(o.parent_, -1);
        leaf_ = std::move(o.leaf_);
        path_ = std::move(o.path_);
    }
    return *this;
}

bool folder::is_open() const { return fd_ >= 0; }

long long folder::room() const {
    struct statfs fs {};
    if (::fstatfs(fd_, &fs) != 0) return -1;
    // A file system without inodes left takes no file, whatever the bytes.
    if (fs.f_files != 0 && fs.f_ffree == 0) return 0;
    return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_bsize);
}

folder folder::make_work() {
    for (int& fd : spare)
        if (fd < 0 && (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0) {
            const int err = errno;
            for (int& s : spare) close_fd(std::exchange(s, -1));
            throw_trouble("cannot open /dev/null", err);
        }
    std::string base = temporary_base();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string name = joined(base, "quibbet-stress-XXXXXX");
    auto failed = [](const std::string& what, int err) {
        for (int& s : spare) close_fd(std::exchange(s, -1));
        throw_trouble(what, err);
    };
    if (!::mkdtemp(&name[0])) failed("cannot make a work folder in " + base, errno);
    folder f;
    f.path_ = name;
    f.leaf_ = name.substr(name.rfind('/') + 1);
    f.parent_ = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f.parent_ < 0) {
        const int err = errno;
        ::rmdir(name.c_str());
        failed("cannot open " + base, err);
    }
    f.fd_ = ::openat(f.parent_, f.leaf_.c_str(), dir_flags);
    if (f.fd_ < 0) {
        const int err = errno;
        ::unlinkat(f.parent_, f.leaf_.c_str(), AT_REMOVEDIR);
        failed("cannot open " + name, err);
    }
    return f;
}

folder folder::of(int fd, std::string name) { return folder(fd, std::move(name)); }

folder folder::make(const std::string& name) const {
    const std::string shown = joined(path_, name);
    if (::mkdirat(fd_, name.c_str(), 0700) != 0) throw_trouble("cannot make " + shown, errno);
    return folder(open_dir(fd_, name, shown), shown);
}

void folder::write(const std::string& name, const std::string& text) const {
    const std::string shown = joined(path_, name);
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw_trouble("cannot write " + shown, errno);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left != 0) {
        const ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            const int err = put < 0 ? errno : EIO;
            ::close(fd);
            throw_trouble("cannot write " + shown, err);
        }
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0 && errno != EINTR) throw_trouble("cannot write " + shown, errno);
}

found_file folder::read(const std::string& name, std::size_t bound) const {
    const std::string shown = joined(path_, name);
    found_file f;
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return f;
        throw_trouble("cannot look at " + shown, errno);
    }
    f.size = static_cast<long long>(st.st_size);
    // A hard link is a link too: the file has another name, outside maybe.
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink != 1))
        f.what = found_file::kind::link;
    else if (S_ISDIR(st.st_mode))
        f.what = found_file::kind::folder;
    else if (!S_ISREG(st.st_mode))
        f.what = found_file::kind::other;
    if (f.what != found_file::kind::missing) return f;
    // A regular file of one name: read it, and make sure it is the one seen.
    // One of this user's that a solver made unreadable gets its owner's
    // right to read back first (every solver of the run has ended).
    int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && st.st_uid == ::geteuid() &&
        ::fchmodat(fd_, name.c_str(), (st.st_mode & 07777) | 0400, 0) == 0)
        fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw_trouble("cannot open " + shown, errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino || !S_ISREG(now.st_mode)) {
        ::close(fd);
        throw_trouble("cannot read " + shown + ": it changed while being read", EBUSY);
    }
    f.what = found_file::kind::regular;
    f.text.resize(bound + 1);
    std::size_t got = 0;
    while (got < f.text.size()) {
        const ssize_t r = ::read(fd, &f.text[got], f.text.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            const int err = errno;
            ::close(fd);
            throw_trouble("cannot read " + shown, err);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    f.text.resize(got);
    f.size = std::max(f.size, static_cast<long long>(got));
    if (got > bound) {
        f.what = found_file::kind::too_big;
        f.text.resize(bound);
    }
    return f;
}

void folder::remove(const std::string& name) const { remove_tree(fd_, name, path_); }

void folder::clear() const {
    for (;;) {
        const std::string sub = pass(fd_, [this] { return path_; });
        if (sub.empty()) return;
        remove_tree(fd_, sub, path_);
    }
}

void folder::remove_work() {
    if (fd_ < 0 || parent_ < 0) return;
    for (int& fd : spare) close_fd(std::exchange(fd, -1));
    // Once more where it fails: a failure may pass (a busy file system, a
    // process of another job just ending); the second one is the answer.
    try {
        remove_work_once();
    } catch (const trouble&) {
        remove_work_once();
    }
}

void folder::remove_work_once() {
    // Still the folder made? A solver may have moved it and put something
    // else in its place: then empty the one made, wherever it is now.
    struct stat mine {
    }, there{};
    const bool same = ::fstat(fd_, &mine) == 0 && ::fstatat(parent_, leaf_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                      mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
    if (!same) {
        clear();
        throw_trouble("cannot remove " + path_ + ": a solver moved it", EBUSY);
    }
    remove_tree(parent_, leaf_, path_.substr(0, path_.size() - leaf_.size() - 1));
    close_fd(fd_);
    close_fd(parent_);
    fd_ = parent_ = -1;
}

}  // namespace quibbet::stress
