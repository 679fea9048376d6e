// One run of a solver on Linux, from fork to the last process it left: the
// part that both ways of running take, straight from the runner or inside
// its sandbox (system/linux/sandbox.hpp).
//
// The child gets, before exec: its own id where asked, a session and process group of its own (no
// controlling terminal), standard input from /dev/null and its output to
// memory files, no other descriptor, its folder (by descriptor), default
// dispositions for every signal (the C library's own included) and an
// empty mask, limits on the size of a file and (where asked) its
// processes, no core dump, Landlock's confinement where asked, and last
// the seccomp filter where asked (system/linux/filter.hpp). A step that fails comes
// back as its errno through a close-on-exec pipe, read once the child has
// ended, so that no wait hangs on it.
#pragma once

#include <string>
#include <vector>

#include "stress/system/run.hpp"

namespace quibbet::stress {

// What a run is started with: the program, its environment, the
// descriptors it gets, and how it is confined.
struct spawn {
    const char* program = nullptr;
    char* const* envp = nullptr;
    int null_fd = -1, out_fd = -1, err_fd = -1;
    int dir_fd = -1;
    const char* const* args = nullptr;  // its arguments, after a null pointer (nullptr: none)
    const char* stdin_file = nullptr;   // a file in dir_fd as standard input, not null_fd (nullptr: none)
    int landlock = 0;                   // the Landlock ABI to confine it to its folder with (0: none)
    long long processes = 0;            // the most processes of this user it may have (0: no bound)
    const void* filter = nullptr;       // the seccomp filter it gets (made_filter(); nullptr: none)
    int uid = -1;                       // the user and group id it runs as, with no other group (-1: this
                                        // process's own)
};

// Runs it and waits, its time (run_limits) and memory looked at until
// it ends or a look ends it (system/run_end.hpp). `stop_fd`,
// readable when a stop signal has come (-1: none to watch); `init`: this
// process is the init of the run's process namespace, so every process
// that is left is ended by one kill, and the namespace's /proc is all of
// them. Throws trouble, user_error or stopped; the run's standard output
// and error are left in out_fd and err_fd.
run_result execute(const spawn& s, const run_limits& limits, int stop_fd, bool init);

// The environment of a run: this program's own, or (`varied`) a slightly
// different one (run_limits).
class environment {
public:
    explicit environment(bool varied);
    environment(const environment&) = delete;
    environment& operator=(const environment&) = delete;
    char* const* get() const;

private:
    std::vector<std::string> added_;
    std::vector<char*> list_;
};

}  // namespace quibbet::stress
