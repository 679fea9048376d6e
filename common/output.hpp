// An output file that replaces its name only once it is complete.
//
// A regular file (or a name not yet taken, or a symbolic link to a regular
// file) is written into a new temporary file beside the file it replaces,
// ".NAME.XXXXXX" with six random characters; commit() flushes, checks,
// syncs and closes it, and only then renames it onto the file. On any
// failure, or when the object goes away uncommitted, the temporary file is
// removed and an earlier file stays exactly as it was. A new file gets the
// permissions fopen would give it (0666 less the umask); a replaced file
// keeps its permission bits (and, where the system lets us, its owner).
// A link stays a link: the file it points to is replaced.
//
// Anything else under the name (a device such as /dev/null, a named pipe,
// the file behind the program's own standard output as /dev/stdout names
// it) is opened and written straight, as fopen(name, "w") would.
//
// A run killed by a signal while it writes may leave the temporary file.
#pragma once

#include <cstdio>
#include <string>

namespace quibbet {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // Opens the stream for `name` (text mode). Returns an empty string, or
    // what went wrong.
    std::string open(const char* name);

    // The stream to write into; valid between open() and commit().
    std::FILE* stream() const { return out_; }

    // Completes the file: every write checked, the data synced, the file
    // closed and renamed onto its name. Returns an empty string, or what
    // went wrong (the earlier file then stays as it was).
    std::string commit();

private:
    void discard();

    std::FILE* out_ = nullptr;
    std::string temp_;    // the temporary file; empty when writing straight
    std::string target_;  // the file it replaces
};

// Makes a file-size limit an ordinary write error (EFBIG) instead of a
// signal that ends the program without a word.
void ignore_file_size_signal();

}  // namespace quibbet
