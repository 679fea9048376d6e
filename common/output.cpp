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

output_file::~output_file() { discard(); }

void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#if defined(_WIN32)

// Windows: no links to follow and no modes to keep; the temporary file is
// made with an exclusive create under a name of our own choosing, and
// MoveFileEx replaces the earlier file in one step.

namespace {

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

}  // namespace

void output_file::discard() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temp_.empty()) ::_unlink(temp_.c_str());
    temp_.clear();
}

std::string output_file::open(const char* name) {
    discard();
    target_ = name;
    struct _stat64 st {};
    bool straight = false;
    if (::_stat64(name, &st) == 0) {
        if (st.st_mode & _S_IFDIR) return reason(EISDIR);
        straight = !(st.st_mode & _S_IFREG);
    } else {
        straight = errno != ENOENT;
    }
    if (straight) {
        out_ = std::fopen(name, "w");
        return out_ ? std::string() : reason(errno);
    }
    const std::string::size_type slash = target_.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long x = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + base + ".";
        for (int k = 0; k < 6; ++k) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            temp += letters[(x >> 33) % 36];
        }
        fd = ::_open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return "cannot create a new file in its folder: " + reason(errno);
    temp_ = temp;
    out_ = ::_fdopen(fd, "w");
    if (!out_) {
        const int err = errno;
        ::_close(fd);
        discard();
        return reason(err);
    }
    return {};
}

std::string output_file::commit() {
    if (!out_) return reason(EBADF);
    int err = finish(out_);
    if (err == 0 && !temp_.empty() && ::_commit(::_fileno(out_)) != 0) err = errno;
    errno = 0;
    if (std::fclose(out_) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    out_ = nullptr;
    if (err == 0 && !temp_.empty()) {
        if (::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            temp_.clear();
        else
            err = errno_of(::GetLastError());
    }
    if (err != 0) {
        discard();
        return reason(err);
    }
    return {};
}

#else

namespace {

mode_t umask_now() {
    const mode_t u = ::umask(0);
    ::umask(u);
    return u;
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

}  // namespace

void output_file::discard() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

std::string output_file::open(const char* name) {
    discard();
    target_ = name;
    struct stat st {};
    bool straight = false;
    if (::lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace what the link points to. A link to nothing has no earlier
        // file to keep: writing through it creates one.
        char* real = ::realpath(name, nullptr);
        if (real) {
            target_ = real;
            std::free(real);
        } else {
            straight = true;
        }
    }
    bool exists = false;
    if (!straight) {
        if (::stat(target_.c_str(), &st) == 0) {
            exists = true;
            straight = !S_ISREG(st.st_mode) || is_standard_stream(st);
        } else {
            // Anything but "no such file" (a folder on the way that cannot be
            // searched, say): fopen says what it is.
            straight = errno != ENOENT;
        }
    }
    if (straight) {
        out_ = std::fopen(name, "w");
        return out_ ? std::string() : reason(errno);
    }

    const std::string::size_type slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string temp = dir + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0) return "cannot create a new file in its folder: " + reason(errno);
    temp_ = temp;
    // Modes and owners the file system cannot keep are not errors: the data is.
    if (exists) {
        (void)::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    } else {
        (void)::fchmod(fd, 0666 & ~umask_now());
    }
    out_ = ::fdopen(fd, "w");
    if (!out_) {
        const int err = errno;
        ::close(fd);
        discard();
        return reason(err);
    }
    return {};
}

std::string output_file::commit() {
    if (!out_) return reason(EBADF);
    int err = finish(out_);
    // A file system that cannot sync still holds the data it was given.
    if (err == 0 && !temp_.empty() && ::fsync(::fileno(out_)) != 0 && errno != EINVAL && errno != ENOTSUP)
        err = errno;
    errno = 0;
    if (std::fclose(out_) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    out_ = nullptr;
    if (err == 0 && !temp_.empty()) {
        if (::rename(temp_.c_str(), target_.c_str()) == 0) {
            temp_.clear();
            sync_folder(target_);
        } else {
            err = errno;
        }
    }
    if (err != 0) {
        discard();
        return reason(err);
    }
    return {};
}

#endif

}  // namespace quibbet
