// The steps of output_file that each system takes its own way, defined by
// output_posix.cpp or output_windows.cpp (CMake builds the one that fits);
// output.cpp puts them together. Unless a step says otherwise it returns 0
// or an error number, and none allocates.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/path.hpp"

namespace quibbet::sys {

// The characters that end a folder in a file name.
extern const char* const separators;

// The longest file name (one part of a path) a folder takes.
constexpr std::size_t name_max = 255;

// What stands under a name.
enum class kind {
    none,     // nothing yet: the new file is made there
    regular,  // a regular file the user may write: it is replaced
    other,    // anything else: written straight
};

// What a replacement keeps of the file it replaces.
struct earlier {
    unsigned long mode = 0;
    long long uid = -1, gid = -1;
};

// Remembers the files behind standard output and error; start() calls it
// before any stream is redirected.
void note_standard_streams();

// Ignores the signals of a file-size limit and, when `pipe`, of a closed
// reader.
void ignore_signals(bool pipe);

// Finds what writing to `name` reaches: follows its symbolic links into
// `target` (the name itself when it is none), sets `k`, and for a regular
// file what to keep. A folder is EISDIR; an existing file the user may not
// write gives the system's reason; so does a look that fails for anything
// but "no such file". Unless `follow`, a link under the name is taken for
// no file (the new one replaces it), and anything else that is not a
// regular file is EEXIST.
int look(const char* name, bool follow, path& target, kind& k, earlier& keep);

// Creates `prefix` followed by six random characters, exclusively, for
// writing, and returns its descriptor, or -1 with errno set. From then until
// move_onto or remove_temp, a signal that ends the program removes the file
// first.
int make_temp(const path& prefix, path& temp);

// Gives the new file `fd` the mode and owner of the file it replaces (or,
// when `replaces` is false, the mode fopen gives a new file). EPERM when the
// owner cannot be kept.
int keep(int fd, const earlier& keep, bool replaces);

// Opens `target`, an existing regular file, for writing in place, without
// cutting it, in text mode (`text`) or as bytes; a descriptor or -1.
int open_in_place(const path& target, bool text);

// Opens `name` for reading its bytes; a descriptor or -1.
int open_to_read(const path& name);

// Reads up to `size` bytes: the count, 0 at the end, or -1 with errno set.
long long read_some(int fd, char* buf, std::size_t size);

// Writes all `size` bytes.
int write_all(int fd, const char* buf, std::size_t size);

// Cuts the file to `size` bytes.
int cut_to(int fd, long long size);

// Syncs the file's data; a file system that cannot sync is no error.
int sync_data(int fd);

// Renames `temp` onto `target`, then makes the folder's entry durable; once
// renamed, the temporary file is no longer removed on a signal.
int move_onto(const path& temp, const path& target);

// True when a failed rename (or a failed make_temp) with `err` means that
// the name cannot be replaced this way, so that writing the file in place
// is the one way left.
bool refused(int err);

// Removes the temporary file and forgets it.
void remove_temp(const path& temp);

// The stream over `fd`, in text mode or byte for byte; nullptr with errno
// set.
std::FILE* stream_of(int fd, bool binary);

// The descriptor under a stream.
int descriptor_of(std::FILE* out);

int close_fd(int fd);

}  // namespace quibbet::sys
