// How solvers are contained here, decided once at the start: in a sandbox
// of their own namespaces (Linux: system/linux/sandbox.hpp), confined by Landlock
// (landlock.hpp), with a seccomp filter (system/linux/filter.hpp), or what the
// system and the build have of them. QUIBBET_STRESS_CONTAIN takes some
// away, to see the rest at work: "landlock" (no namespaces), "none"
// (nothing). One file a system: system/linux/contain.cpp,
// system/windows/contain.cpp.
#pragma once

#include <string>
#include <vector>

#include "stress/system/folder.hpp"

namespace quibbet::stress {

struct containment {
    bool namespaces = false;  // each runner's solvers run in a sandbox of their own
    int landlock = 0;         // the Landlock ABI they are confined with (0: none)
    bool filter = false;      // they run with the seccomp filter
    bool root = false;        // this program runs as root
    std::string why_not;      // what is missing, and why (empty: nothing)
};

// Decides it, trying a sandbox over a folder made in `work` (and removed),
// for `programs` (absolute paths; "": none), which a sandbox shows with
// their interpreters and the search path's folders. Call once, before any
// solver runs; throws trouble.
void decide_containment(const folder& work, const std::vector<std::string>& programs);

// What was decided (nothing at all before decide_containment).
const containment& contained();

// The one line said at the start where something is missing, with what a
// solver can then do that it could not with all of it (for this mode and
// this user); empty where nothing is.
std::string uncontained_line(const containment& c);

// The folder a job's runs are made in: `made` (a folder of the job's own),
// or, where the job is a sandbox of its own namespaces (side_by_side()
// starts it so where they are to be had), a tmpfs of `bytes` over it.
folder job_home(folder made, long long bytes);

}  // namespace quibbet::stress
