// The line on what of containment is missing (contain.hpp), written from
// what each layer reported, the same on every system.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "stress/system/contain.hpp"

namespace quibbet::stress {

namespace {

// Why `l` is missing, as the line says it within its layer's parentheses.
std::string reason(const lack& l) {
    switch (l.why) {
        case lack::mode: return "QUIBBET_STRESS_CONTAIN=" + l.what;
        case lack::build: return "this build has no " + l.what;
        case lack::system: return "none on " + l.what;
        case lack::call: return failed_call(l);
        case lack::none: break;
    }
    return {};
}

// Landlock's, where its first call says the kernel has none (ENOSYS) or
// has it turned off (EOPNOTSUPP: built in, not among the security modules
// it was started with); any other error is said as it is.
std::string landlock_reason(const lack& l) {
    if (l.why == lack::call && l.err == ENOSYS) return "this kernel has none";
    if (l.why == lack::call && l.err == EOPNOTSUPP) return "this kernel has it turned off";
    return reason(l);
}

// What is missing, and why: each layer in turn, or all at once where one
// mode took them all.
std::string missing(const containment& c) {
    const lack& n = c.no_namespaces;
    if (n.why == lack::mode && c.no_landlock.why == lack::mode && c.no_filter.why == lack::mode &&
        c.no_landlock.what == n.what && c.no_filter.what == n.what)
        return "no containment (" + reason(n) + ")";
    std::string out;
    auto add = [&out](const char* layer, const std::string& why) {
        out += (out.empty() ? "" : "; ") + std::string(layer) + " (" + why + ")";
    };
    if (c.no_filter.why != lack::none) add("no seccomp filter", reason(c.no_filter));
    if (c.no_landlock.why != lack::none) add("no Landlock", landlock_reason(c.no_landlock));
    if (n.why != lack::none) add("no namespaces", reason(n));
    return out;
}

// What a solver can then do that it could not with every layer, for this
// user: each layer's part.
std::vector<std::string> can_do(const containment& c) {
    const bool namespaces = c.no_namespaces.why == lack::none, filter = c.no_filter.why == lack::none;
    const int abi = c.no_landlock.why == lack::none ? c.landlock : 0;
    std::vector<std::string> can;
    if (!namespaces && c.root) can.emplace_back("use root's rights (read every file, its own processes' bounds none)");
    if (!namespaces)
        for (const char* what : {"see the processes of this user", "leave processes that the runner must find",
                                 "fill its folder past a file's bound", "read from this user's terminals"})
            can.emplace_back(what);
    if (!namespaces && abi < 6) can.emplace_back("signal this program");
    if (abi == 0) can.emplace_back("write outside its folder");
    if (!filter && namespaces) {
        // (In a root of its own: no terminal, and the socket files of the
        // folders it is shown alone.)
        for (const char* what : {"connect to a socket file in the folders it sees", "use io_uring",
                                 "hold memory no bound counts (memfd, System V shared memory, kept for the job's "
                                 "later runs)",
                                 "change the limits of the job that runs it"})
            can.emplace_back(what);
    } else if (!filter) {
        can.emplace_back(abi >= 4 ? "use the network but TCP" : "use the network");
        for (const char* what :
             {"connect to socket files", "use io_uring", "hold memory no bound counts (memfd, System V shared memory)",
              "change a terminal's settings", "change the limits of this program and of what started it",
              "leave System V IPC objects and message queues behind"})
            can.emplace_back(what);
    }
    return can;
}

}  // namespace

std::string failed_call(const lack& l) { return l.what + ": " + std::strerror(l.err); }

std::string uncontained_line(const containment& c) {
    const std::string head = "quibbet_stress: solvers are not fully contained here, ";
    // A system of none of them (Windows) has job objects instead.
    if (c.no_namespaces.why == lack::system)
        return head + "no namespaces or Landlock on " + c.no_namespaces.what +
               " (a job object ends each run's processes and bounds their memory): a solver can see and signal the "
               "processes of this user, write outside its folder, use the network, fill its folder past a file's "
               "bound";
    const std::string what = missing(c);
    if (what.empty()) return {};
    std::string line = head + what + ": a solver can ";
    const std::vector<std::string> can = can_do(c);
    for (std::size_t k = 0; k < can.size(); ++k) line += (k == 0 ? "" : ", ") + can[k];
    return line;
}

}  // namespace quibbet::stress
