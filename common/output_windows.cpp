// output_file's steps on Windows: no links to follow and no modes or owners
// to keep; MoveFileEx replaces the earlier file in one step.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>

#include "common/output_system.hpp"

namespace quibbet::sys {

// Either character ends a folder, so path::name_start, given this set, finds 11 as the start of
// the last part in both "scores/old\3.in" and "scores\old/3.in".
const char* const separators = "/\\";

namespace {

// The error number for a system error code of a failed MoveFileEx.
int errno_of(DWORD code) {
    // Codes without a match become EIO, so a failed move can never come back as 0, which would
    // mean success.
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

void note_standard_streams() {}

void ignore_signals(bool) {}

int look(const char* name, bool, path& target, kind& k, earlier&) {
    k = kind::none;
    // Filled before the look, so that target holds the name on every return of 0, even when there
    // is no file yet.
    if (!target.assign(name)) return ENAMETOOLONG;
    struct _stat64 st {};
    if (::_stat64(name, &st) == 0) {
        if (st.st_mode & _S_IFDIR) return EISDIR;
        if (!(st.st_mode & _S_IFREG)) {
            k = kind::other;
            return 0;
        }
        if (::_access(name, 2) != 0) return errno;  // 2: may be written
        k = kind::regular;
        return 0;
    }
    // A missing file is a normal result: k is still none and the return is 0. Other failures keep
    // their errno.
    return errno == ENOENT ? 0 : errno;
}

int make_temp(const path& prefix, path& temp) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The process id fills the upper half, so that programs started in the same millisecond begin
    // from different values.
    unsigned long long x = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
    // Only a name already in use leads to another attempt. x runs on between attempts, so the next
    // tail is drawn from new values.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!temp.assign(prefix.c_str(), prefix.size())) {
            errno = ENAMETOOLONG;
            return -1;
        }
        char tail[7] = {};
        for (int k = 0; k < 6; ++k) {
            // The product wraps modulo 2^64 by design. The low bits of such a generator repeat
            // quickly, so the letter comes from the upper 31: if x >> 33 is 100, 100 % 36 = 28
            // picks '2'.
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            tail[k] = letters[(x >> 33) % 36];
        }
        if (!temp.append(tail, 6)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // _O_CREAT with _O_EXCL makes the test for an existing file and the creation one step. The
        // descriptor starts in text mode; stream_of changes that for binary output.
        const int fd =
            ::_open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    // errno is still EEXIST here, from the last attempt.
    return -1;
}

int keep(int, const earlier&, bool) { return 0; }

int open_in_place(const path& target, bool text) {
    return ::_open(target.c_str(), _O_WRONLY | _O_NOINHERIT | (text ? _O_TEXT : _O_BINARY));
}

int open_to_read(const path& name) { return ::_open(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

long long read_some(int fd, char* buf, std::size_t size) {
    // _read returns an int, so one call asks for at most 2^30 bytes. A short count is therefore
    // not the end; only 0 is.
    return ::_read(fd, buf, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}

int write_all(int fd, const char* buf, std::size_t size) {
    while (size != 0) {
        // One call may take less than asked, so buf and size advance by what was taken. 3 GiB
        // needs at least three rounds.
        const int put = ::_write(fd, buf, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
        if (put < 0) return errno;
        buf += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

// _chsize_s returns the error number itself, so errno is not consulted.
int cut_to(int fd, long long size) { return ::_chsize_s(fd, size); }

int sync_data(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }

int move_onto(const path& temp, const path& target) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target would make the move fail.
    if (::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return errno_of(::GetLastError());
}

// A replacement that Windows refuses is an error there: the earlier file
// is never written in place.
bool refused(int) { return false; }

void remove_temp(const path& temp) { ::_unlink(temp.c_str()); }

std::FILE* stream_of(int fd, bool binary) {
    // Must happen before the stream writes anything, or line ends already written would have been
    // translated.
    if (binary) ::_setmode(fd, _O_BINARY);
    return ::_fdopen(fd, binary ? "wb" : "w");
}

int descriptor_of(std::FILE* out) { return ::_fileno(out); }

int close_fd(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

}  // namespace quibbet::sys
