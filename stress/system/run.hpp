// Running a solver as a process, and ending it with everything it started.
// One file a system: system/linux/run.cpp, system/windows/run.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stress/system/folder.hpp"

namespace quibbet::stress {

// A run is judged by its processor time, as judges judge it, not by the
// wall clock, which a busy machine stretches. The wall clock ends only a
// run that waits for something (sleeps, or reads what never comes): one
// still there after `wall` seconds whose processes have spent less than
// half of that time on a processor or waiting for one. A run held back by
// a busy machine is given the time it waited, up to `most_wall`; past
// that the machine is too busy to judge it, which is trouble. (Windows
// keeps no account of a wait for a processor: there a run waits when it
// used less than a tenth of the wall time on one, and one still there at
// `most_wall` waited, with no trouble. The rules, both ways: run_end.hpp.)
struct run_limits {
    double cpu = 2;                    // seconds of processor time, of all its processes together
    double wall = 10;                  // seconds of wall time, as above
    double most_wall = 300;            // seconds of wall time at the most
    long long largest_file = 1 << 20;  // bytes: no file the run writes may grow past it (Windows
                                       // bounds no file: only what its standard streams held is
                                       // judged, once it has ended)
    long long memory = 0;              // bytes of resident memory a process of it may have (0: no
                                       // bound), and four times that all together: past either at a look,
                                       // it is ended (Windows: no look at memory; its job object refuses
                                       // committed memory past twice this, all its processes together,
                                       // and the run is judged on their peak, once it has ended)
    long long processes = 256;         // processes it may have at once, each thread one (Windows: no
                                       // bound)
    std::size_t shown = 4096;          // bytes of standard output and error kept
    bool varied = false;               // a slightly different environment: its stack and heap move, and
                                       // memory malloc gives holds other bytes (MALLOC_PERTURB_; Windows:
                                       // only its stack moves, by a larger environment)
    std::string stdin_file;            // a file of its folder, opened as its standard input too (empty:
                                       // the null device)
    std::vector<std::string> args;     // its arguments (most_args at most, short words: a generator's
                                       // seed and case)
};

// The arguments a run may get, and their bytes in all.
inline constexpr std::size_t most_args = 4, most_arg_bytes = 256;

// The bytes of the end of standard error kept (run_result::err_end).
inline constexpr std::size_t end_bytes = 1024;

struct run_result {
    enum class end {
        exited,
        signalled,
        timed_out,    // past its processor time
        waited,       // waited for something past the wall clock's bound
        over_memory,  // ended as its resident memory passed run_limits::memory
        too_many,     // ended as its processes passed run_limits::processes
    } how = end::exited;
    int code = 0;                          // the exit status, or the signal that ended it
    double seconds = 0;                    // wall time
    double cpu_seconds = 0;                // processor time (user and system) of all its processes
    std::string out, err;                  // the first bytes of standard output and error
    std::string err_end;                   // the last bytes of standard error, where it wrote more than
                                           // err holds (an exception names its reason last)
    long long out_size = 0, err_size = 0;  // how much it wrote to each
    bool too_large = false;                // it tried to write a file past largest_file (where the
                                           // system says so: Linux)
    long long peak_memory = 0;             // bytes: its processes' peak resident memory (the largest one's;
                                           // all together, when that ended it; Windows: the peak of their
                                           // committed memory, all together)
    bool folder_full = false;              // it filled the room of its sandbox's folder (Linux: Windows
                                           // runs no sandbox, and leaves it false)
    bool left_running = false;             // it ended of its own with another process of the run still
                                           // running (which was ended then, with whatever it was to write);
                                           // Linux only: Windows leaves it false
};

// Runs one program after another in folders of their own. Standard input
// is the null device (or a file of its folder: run_limits::stdin_file);
// standard output and error are kept where no solver reaches them by name
// (Linux: memory files; Windows cannot keep that: they are files beside
// its folder, which a solver, not contained there, may open). A run ends
// when the program ends or after the timeout, and then every process it
// started ends too, in its process group or not (Linux: this process is
// their subreaper; Windows: a job object). Runs of one runner come one
// after another: its processor time is that of every process this one
// waits for meanwhile (Windows: of its job object's processes). Own
// failures throw trouble, a program that cannot be run at all throws
// user_error, a stop throws stopped (errors.hpp): a signal on Linux, a
// console event on Windows.
class runner {
public:
    // Runs in folders made in `home`, which may hold `bytes` in all. Where
    // solvers are contained (contain.hpp), they run in a sandbox, and
    // home() is the root of its file system, over `home`.
    runner(const folder& home, long long bytes);
    ~runner();
    runner(const runner&) = delete;
    runner& operator=(const runner&) = delete;

    // Where the runs' folders are made.
    const folder& home() const;

    // `program` is an absolute path; it runs with limits.args in `where`,
    // a folder made in home().
    run_result run(const std::string& program, const folder& where, const run_limits& limits);

private:
    struct parts;
    parts* p_;
};

// How a program was ended, by name: a signal ("SIGSEGV", or its number);
// on Windows an exception ("access violation (0xC0000005)").
std::string signal_name(int sig);

// How a run that overflows its stack is ended: Linux's SIGSEGV, which
// memory out of bounds gives too; Windows' stack overflow (0xC00000FD),
// which its name says.
extern const int stack_signal;

}  // namespace quibbet::stress
