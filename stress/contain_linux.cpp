/*
 * Finds out which of Landlock and namespaces can be had, and keeps the answer in `decided` for the
 * rest of the process. job_home() reads it to choose between a sandbox and the plain folder, so
 * decide_containment() has to come first; uncontained_line() words what is missing from the record
 * it is given.
 */
#include <cstdlib>
#include <cstring>
#include <utility>

#include "stress/contain.hpp"
#include "stress/landlock.hpp"
#include "stress/sandbox_linux.hpp"

namespace quibbet::stress {

namespace {

containment decided;

}  // namespace

void decide_containment(const folder& work) {
    const char* asked = std::getenv("QUIBBET_STRESS_CONTAIN");
    // An unset variable becomes an empty string; any value but "none" and "landlock" acts the same
    // as unset, and both means are tried.
    const std::string mode = asked ? asked : "";
    containment c;
    std::string missing;
    if (mode == "none") {
        missing = "no containment (QUIBBET_STRESS_CONTAIN=none)";
    } else {
        c.landlock = landlock_abi();
        if (c.landlock == 0) missing = "no Landlock (this kernel has none)";
        if (mode == "landlock") {
            missing += std::string(missing.empty() ? "" : "; ") + "no namespaces (QUIBBET_STRESS_CONTAIN=landlock)";
        } else {
            const folder probe = work.make("probe");
            spawn base;
            std::string why;
            // Only whether the sandbox started is kept; `why` supplies the reason if it did not.
            c.namespaces = sandbox::start(probe, 1 << 20, base, why) != nullptr;
            if (!c.namespaces) missing += std::string(missing.empty() ? "" : "; ") + "no namespaces (" + why + ")";
        }
    }
    work.remove("probe");
    c.why_not = missing;
    decided = c;
}

const containment& contained() { return decided; }

folder job_home(folder made, long long bytes) {
    return decided.namespaces ? enter_sandbox(made, bytes) : std::move(made);
}

std::string uncontained_line(const containment& c) {
    if (c.why_not.empty()) return {};
    std::string can;
    if (!c.namespaces)
        can +=
            "see the processes of this user, leave processes that the runner must find, use the network, fill its "
            "folder past a file's bound";
    // Landlock can restrict signals from ABI 6 and TCP from ABI 4. So without namespaces, ABI 5
    // adds the signal clause but not the TCP one. The leading comma is fine because `can` already
    // holds text whenever namespaces are missing.
    if (!c.namespaces && c.landlock < 6) can += ", signal this program";
    if (c.landlock == 0)
        can += std::string(can.empty() ? "" : ", ") + "write outside its folder";
    else if (!c.namespaces && c.landlock < 4)
        can += ", use TCP";
    return "quibbet_stress: solvers are not fully contained here, " + c.why_not + ": a solver can " + can;
}

}  // namespace quibbet::stress
