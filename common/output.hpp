// An output file that replaces its name only once it is complete.
//
// What the name leads to is decided from the name alone (its symbolic links
// followed by the program itself, a bounded number of steps, each relative
// to the link's own folder) and from the files behind standard output and
// error as they were when the program started:
//   - nothing yet, or a regular file: the new content is written into a
//     temporary file beside that file, ".NAME.XXXXXX" (NAME cut where the
//     whole would be too long for a file name), which commit() flushes,
//     checks, syncs, closes and only then renames onto the file, then syncs
//     the folder. On any failure, or when the object goes away uncommitted,
//     the temporary file is removed and an earlier file stays exactly as it
//     was. A signal that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
//     removes it too. A new file gets the permissions fopen would give it
//     (0666 less the umask); a replaced file keeps its mode and its owner.
//     A link stays a link: the file it points to is replaced, or made.
//   - anything else (a device such as /dev/null, a named pipe, the file
//     behind the program's own standard output as /dev/stdout names it):
//     written straight, as fopen(name, "w") would.
// An existing file that the user may not write is an error, as it is for a
// plain open; so is a look at the name that fails for any reason but "no
// such file", and nothing is opened then.
//
// Where the new file cannot take the name but the name is a regular file
// the user may write (a folder that allows no new file, a sticky folder
// holding another user's file, a file that is a mount point, an owner the
// new file could not be given), the content is written into the file
// itself, which is then cut to its new length and synced. That one path is
// not atomic: a failure part-way leaves the file part-written.
//
// Nothing here allocates.
#pragma once

#include <cstdio>

#include "common/message.hpp"
#include "common/path.hpp"

namespace quibbet {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // What a symbolic link under the name itself means: the file it leads
    // to, as a program's own output (above); or nothing, so that the new
    // file replaces the link and nothing it leads to is touched, and
    // anything else that is not a regular file is refused (EEXIST), as
    // for files saved into a folder others may write.
    enum class links { follow, replace };

    // Opens the stream for `name`, in text mode or (`binary`) byte for byte.
    // Returns an empty message, or what went wrong.
    message open(const char* name, links how = links::follow, bool binary = false);

    // The stream to write into; valid between open() and commit().
    std::FILE* stream() const { return out_; }

    // Completes the file: every write checked, the data synced, the file
    // closed and put in place. Returns an empty message, or what went wrong
    // (the earlier file then stays as it was, but on the in-place path).
    message commit();

private:
    enum class way { straight, replace, in_place };

    message open_in_place(bool binary);
    message finish_in_place(long long size);
    message copy_in_place();
    void discard();

    std::FILE* out_ = nullptr;
    way way_ = way::straight;
    bool exists_ = false;  // a file stands under target_
    path target_;          // the file to write or replace
    path temp_;            // the temporary file; empty when there is none
};

// What each program does first, before it redirects a standard stream:
// remembers the files behind standard output and error (see above), and
// makes a file-size limit an ordinary write error (EFBIG) instead of a
// signal that ends the program without a word. A program that writes named
// files only, not a pipeline, also makes a closed reader an ordinary write
// error (EPIPE): a filter keeps SIGPIPE as it was given.
enum class writes { named_files, standard_output };
void start(writes what);

}  // namespace quibbet
