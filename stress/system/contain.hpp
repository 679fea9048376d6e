// How solvers are contained here, decided once at the start: in a sandbox
// of their own namespaces (Linux: system/linux/sandbox.hpp), confined by
// Landlock (system/linux/landlock.hpp), with a seccomp filter
// (system/linux/filter.hpp), or what the system and the build have of
// them. QUIBBET_STRESS_CONTAIN takes some
// away, to see the rest at work: "landlock" (no namespaces), "none"
// (nothing). Each layer says why it is missing, as a lack; the line that
// says what is missing is written from those alone (system/contain.cpp,
// the same on every system). The decision, one file a system:
// system/linux/contain.cpp, system/windows/contain.cpp.
#pragma once

#include <string>
#include <vector>

#include "stress/system/folder.hpp"

namespace quibbet::stress {

// Why a layer of containment is missing, as that layer found it.
struct lack {
    enum kind {
        none,    // it is not: the layer is there
        mode,    // QUIBBET_STRESS_CONTAIN took it away; `what` its value
        build,   // this build has not the library it needs; `what` the library
        system,  // this system has no such layer; `what` the system
        call,    // a system call (or a step of its start) failed; `what` it, `err` its errno
    };
    kind why = none;
    std::string what;
    int err = 0;
};

struct containment {
    bool namespaces = false;  // each runner's solvers run in a sandbox of their own
    int landlock = 0;         // the Landlock ABI they are confined with (0: none)
    bool filter = false;      // they run with the seccomp filter
    bool root = false;        // this program runs as root
    // Why each layer is missing (lack::none where it is there): namespaces
    // and filter are true, and landlock above 0, exactly where it is none.
    lack no_namespaces, no_landlock, no_filter;
};

// Decides it, trying a sandbox over a folder made in `work` (and removed),
// for `programs` (absolute paths; "": none), which a sandbox shows with
// their interpreters and the search path's folders. Call once, before any
// solver runs; throws trouble.
void decide_containment(const folder& work, const std::vector<std::string>& programs);

// What was decided (nothing at all before decide_containment).
const containment& contained();

// The one line said at the start where a layer is missing: which, and
// why, with what a solver can then do that it could not with all of them
// (for this mode and this user); empty where none is.
std::string uncontained_line(const containment& c);

// A failed call of a lack, as a reason says it: "clone: Operation not
// permitted".
std::string failed_call(const lack& l);

// The folder a job's runs are made in: `made` (a folder of the job's own),
// or, where the job is a sandbox of its own namespaces (side_by_side()
// starts it so where they are to be had), a tmpfs of `bytes` over it.
folder job_home(folder made, long long bytes);

}  // namespace quibbet::stress
