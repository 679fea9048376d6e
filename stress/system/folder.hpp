// The folders quibbet_stress works in, and the files in them.
//
// A folder is held open (Linux: a descriptor), and every name is taken
// relative to it, with no symbolic link followed: a solver that swaps a
// folder or a file for a link leads nothing here outside its folders.
// Every failure throws trouble (errors.hpp) with the system's reason.
// One file a system: system/linux/folder.cpp, system/windows/folder.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace quibbet::stress {

// What stands under a name a solver was to write.
struct found_file {
    enum class kind {
        missing,  // nothing
        regular,  // a regular file: text holds it
        link,     // a symbolic link, or a file with other names too
        folder,   // a folder
        other,    // a named pipe, a device, a socket
        too_big,  // a regular file of more than the bound: size says how big, text holds its
                  // first bytes, as many as the bound
    } what = kind::missing;
    std::string text;
    long long size = 0;
};

class folder {
public:
    folder() = default;
    ~folder();
    folder(folder&& o) noexcept;
    folder& operator=(folder&& o) noexcept;
    folder(const folder&) = delete;
    folder& operator=(const folder&) = delete;

    // A new folder of this run's own (mode 0700, a name no one can guess)
    // in the temporary folder: TMPDIR when it is set, else a memory file
    // system where the system has one, else the usual temporary folder.
    static folder make_work();

    // The folder the descriptor `fd` holds (it is taken over), named `name`
    // in messages.
    static folder of(int fd, std::string name);

    // A new, empty folder `name` in this one.
    folder make(const std::string& name) const;

    // A new file `name` here holding `text`.
    void write(const std::string& name, const std::string& text) const;

    // What stands under `name` here; a regular file is read if it holds at
    // most `bound` bytes.
    found_file read(const std::string& name, std::size_t bound) const;

    // Removes `name` here and all it holds, whatever a solver made of it.
    void remove(const std::string& name) const;

    // Removes everything this folder holds.
    void clear() const;

    // The work folder: removes it with all it holds, and closes it.
    void remove_work();

    // The bytes that can still be written here (-1: cannot tell).
    long long room() const;

    // Its path, as messages name it.
    const std::string& path() const { return path_; }
    bool is_open() const;

    // Linux: the descriptor (system/linux/run.cpp starts a solver in it).
    int descriptor() const { return fd_; }

private:
    void remove_work_once();
    folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    int parent_ = -1;   // the work folder: its parent, to remove it from
    std::string leaf_;  // the work folder: its own name in parent_
    std::string path_;  // for messages
};

// 0 when this user may make files in the folder `dir`, else why not.
int may_write(const std::string& dir);

// A new folder in `dir` named `prefix` and six random characters (mode
// 0700), its path; throws trouble.
std::string make_beside(const std::string& dir, const std::string& prefix);

// The folder `from` renamed `to`, where nothing is named so: false (and
// `err`) when it is not done.
bool rename_folder(const std::string& from, const std::string& to, int& err);

}  // namespace quibbet::stress
