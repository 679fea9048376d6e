// Windows: each run is a job object, which ends all its processes and
// bounds their memory; there are no namespaces or Landlock to give more.
#include "stress/system/contain.hpp"

namespace quibbet::stress {

namespace {

containment decided;

}  // namespace

void decide_containment(const folder&, const std::vector<std::string>&) {
    decided.why_not =
        "no namespaces or Landlock on Windows (a job object ends each run's processes and bounds their "
        "memory)";
}

const containment& contained() { return decided; }

folder job_home(folder made, long long) { return made; }

std::string uncontained_line(const containment& c) {
    if (c.why_not.empty()) return {};
    return "quibbet_stress: solvers are not fully contained here, " + c.why_not +
           ": a solver can see and signal the processes of this user, write outside its folder, use the network, "
           "fill its folder past a file's bound";
}

}  // namespace quibbet::stress
