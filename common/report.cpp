/*
 * Turns failed stream and file calls into error numbers, and prints failures as one line. The
 * functions that read errno must run right after the failed call, before another one changes it.
 */
#include "common/report.hpp"

#include <sys/stat.h>

#include <cstring>

namespace quibbet {

int fail(const char* program, const char* file, const char* what) {
    message line;
    line << program << ": " << file << ": " << what;
    // The line end is always there, however long the rest.
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

const char* reason(int err) { return std::strerror(err); }

int finish(std::FILE* out) {
    // Clears any stale value, so that an error flag set earlier gives EIO and not an unrelated
    // reason.
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) return errno != 0 ? errno : EIO;
    return 0;
}

int read_error(std::FILE* in) {
    if (!std::ferror(in)) return 0;
    return errno != 0 ? errno : EIO;
}

int open_error(const char* name) {
    // Saved first, because stat may overwrite errno.
    const int err = errno;
    struct stat st {};
    if (err == EACCES && ::stat(name, &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR) return EISDIR;
    return err;
}

}  // namespace quibbet
