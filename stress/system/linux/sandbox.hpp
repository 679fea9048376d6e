// A sandbox, as a judge runs a solver in, made without privileges: a
// process of its own user, process, mount, network and IPC namespaces,
// whose init it is, that runs solvers for its runner one after another.
// Its file system is a tmpfs of a bounded size over the runner's folder
// (seen there by this sandbox alone), the rest read-only where it can be
// made so; its /proc shows its own processes; it has no network. No solver
// can see, signal or trace the runner or any process outside, and every
// process a run leaves ends with the run (one kill by the init). Linux
// only; where the kernel or its settings refuse a user namespace to this
// user, start() says why and the runner runs solvers itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stress/system/contain.hpp"
#include "stress/system/folder.hpp"
#include "stress/system/linux/spawn.hpp"
#include "stress/system/run.hpp"

namespace quibbet::stress {

// This process, just cloned with sandbox_flags() (a job), made a sandbox's
// init over the folder `made`: its file system a tmpfs of `bytes` over it,
// and the rest as a sandbox has it. The tmpfs's root; throws trouble.
folder enter_sandbox(const folder& made, long long bytes);

// The namespaces a sandbox has of its own, as clone's flags.
long sandbox_flags();

// The folders every sandbox shows, read-only, beside the system's program
// folders (/usr, /etc, ...): the solvers' own, the search path's, an
// interpreter's. Set before any sandbox starts.
void sandbox_shows(std::vector<std::string> folders);

// Run by root, a sandbox's parent maps its ids (no child may map more than
// its own): ids_before_clone() before the clone, ids_after_clone() after
// it in the parent, with the box of its solvers' id (0: a sandbox of the
// main process; 1 + n: job n's); 0, or an errno. Nothing elsewhere.
void ids_before_clone();
int ids_after_clone(long pid, int box);

// The id solvers run as in a sandbox (setresuid before exec); -1: this
// process's own.
int solvers_uid();

// Whether this process is a sandbox's init (enter_sandbox), whose runs
// then need no sandbox of their own.
bool in_own_sandbox();

class sandbox {
public:
    // Starts one over the folder `home`, with `bytes` of room; `base` is
    // what every run gets (the descriptors, signals, Landlock ABI). Null,
    // with `why` the step that failed and its errno, where the system
    // allows no such namespaces; throws trouble for any other failure.
    static std::unique_ptr<sandbox> start(const folder& home, long long bytes, const spawn& base, lack& why);
    ~sandbox();  // ends it, and everything in it
    sandbox(const sandbox&) = delete;
    sandbox& operator=(const sandbox&) = delete;

    // The root of its file system, where the runs' folders are made.
    const folder& home() const { return home_; }

    // One run of `program` in `where` (a folder under home()): as
    // execute() does it, inside. A stop signal ends the sandbox with the
    // run, and throws stopped.
    run_result run(const std::string& program, const folder& where, const run_limits& limits);

private:
    sandbox() = default;
    int pid_ = -1;     // the sandbox's init, as this process sees it
    int socket_ = -1;  // requests and replies
    folder home_;
    long long bytes_ = 0;
};

}  // namespace quibbet::stress
