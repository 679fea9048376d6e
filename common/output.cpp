#include "common/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "common/report.hpp"

namespace quibbet {

namespace {

// What each system does differently, below; output_file's own steps, after
// them, are the same everywhere.
//   earlier               what is kept of the file a new one replaces
//   examine(name, target, straight, keep)
//                         looks at the name: sets target to the file to
//                         replace, straight when the name is to be written
//                         into as it is; returns what is wrong, or ""
//   make_temp(prefix, temp)
//                         creates prefix + six random characters, exclusively;
//                         returns its descriptor (temp holds its name) or -1
//   keep.apply(fd)        gives the new file what is kept
//   sync_data(out)        0, or the error number of syncing the data
//   move_onto(temp, target)
//                         0, or the error number of renaming temp onto target
#if defined(_WIN32)

// Windows: no links to follow and no modes to keep; MoveFileEx replaces
// the earlier file in one step.
const char* const separators = "/\\";

struct earlier {
    void apply(int) const {}
};

std::string examine(const char* name, std::string&, bool& straight, earlier&) {
    struct _stat64 st {};
    if (::_stat64(name, &st) == 0) {
        if (st.st_mode & _S_IFDIR) return reason(EISDIR);
        straight = !(st.st_mode & _S_IFREG);
    } else {
        straight = errno != ENOENT;
    }
    return {};
}

int make_temp(const std::string& prefix, std::string& temp) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long x = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix;
        for (int k = 0; k < 6; ++k) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            temp += letters[(x >> 33) % 36];
        }
        const int fd =
            ::_open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int sync_data(std::FILE* out) { return ::_commit(::_fileno(out)) == 0 ? 0 : errno; }

// The error number for a system error code of a failed MoveFileEx.
int errno_of(DWORD code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        default: return EIO;
    }
}

int move_onto(const std::string& temp, const std::string& target) {
    if (::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return errno_of(::GetLastError());
}

std::FILE* stream_of(int fd) { return ::_fdopen(fd, "w"); }
void close_fd(int fd) { ::_close(fd); }
void remove_file(const std::string& name) { ::_unlink(name.c_str()); }

#else

const char* const separators = "/";

mode_t umask_now() {
    const mode_t u = ::umask(0);
    ::umask(u);
    return u;
}

// The mode (and owner) of the file replaced; a new file gets what fopen
// would give it. Modes and owners the file system cannot keep are not
// errors: the data is.
struct earlier {
    bool exists = false;
    struct stat st {};

    void apply(int fd) const {
        if (exists) {
            (void)::fchown(fd, st.st_uid, st.st_gid);
            (void)::fchmod(fd, st.st_mode & 07777);
        } else {
            (void)::fchmod(fd, 0666 & ~umask_now());
        }
    }
};

// True when `st` is the file behind standard input, output or error, as
// for a name like /dev/stdout: that stream is the caller's, so the program
// writes into it instead of replacing it.
bool is_standard_stream(const struct stat& st) {
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat s {};
        if (::fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino) return true;
    }
    return false;
}

std::string examine(const char* name, std::string& target, bool& straight, earlier& keep) {
    struct stat st {};
    if (::lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace what the link points to. A link to nothing has no earlier
        // file to keep: writing through it creates one.
        char* real = ::realpath(name, nullptr);
        if (!real) {
            straight = true;
            return {};
        }
        target = real;
        std::free(real);
    }
    if (::stat(target.c_str(), &keep.st) == 0) {
        keep.exists = true;
        straight = !S_ISREG(keep.st.st_mode) || is_standard_stream(keep.st);
    } else {
        // Anything but "no such file" (a folder on the way that cannot be
        // searched, say): fopen says what it is.
        straight = errno != ENOENT;
    }
    return {};
}

int make_temp(const std::string& prefix, std::string& temp) {
    temp = prefix + "XXXXXX";
    return ::mkstemp(&temp[0]);
}

// A file system that cannot sync still holds the data it was given.
int sync_data(std::FILE* out) {
    if (::fsync(::fileno(out)) == 0 || errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
}

// Makes the folder's entry for a renamed file durable; where the folder
// cannot be synced the rename still stands, so failures are not errors.
void sync_folder(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

int move_onto(const std::string& temp, const std::string& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
    sync_folder(target);
    return 0;
}

std::FILE* stream_of(int fd) { return ::fdopen(fd, "w"); }
void close_fd(int fd) { ::close(fd); }
void remove_file(const std::string& name) { ::unlink(name.c_str()); }

#endif

}  // namespace

output_file::~output_file() { discard(); }

void output_file::discard() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temp_.empty()) remove_file(temp_);
    temp_.clear();
}

std::string output_file::open(const char* name) {
    discard();
    target_ = name;
    bool straight = false;
    earlier keep;
    if (std::string what = examine(name, target_, straight, keep); !what.empty()) return what;
    if (straight) {
        out_ = std::fopen(name, "w");
        return out_ ? std::string() : reason(errno);
    }
    const std::string::size_type slash = target_.find_last_of(separators);
    const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string temp;
    const int fd = make_temp(dir + "." + base + ".", temp);
    if (fd < 0) return "cannot create a new file in its folder: " + reason(errno);
    temp_ = temp;
    keep.apply(fd);
    out_ = stream_of(fd);
    if (!out_) {
        const int err = errno;
        close_fd(fd);
        discard();
        return reason(err);
    }
    return {};
}

std::string output_file::commit() {
    if (!out_) return reason(EBADF);
    int err = finish(out_);
    if (err == 0 && !temp_.empty()) err = sync_data(out_);
    errno = 0;
    if (std::fclose(out_) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    out_ = nullptr;
    if (err == 0 && !temp_.empty()) {
        err = move_onto(temp_, target_);
        if (err == 0) temp_.clear();
    }
    if (err != 0) {
        discard();
        return reason(err);
    }
    return {};
}

void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace quibbet
