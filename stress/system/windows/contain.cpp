// Windows: each run is a job object, which ends all its processes and
// bounds their memory; there are no namespaces, Landlock or seccomp filter
// to give more.
#include "stress/system/contain.hpp"

namespace quibbet::stress {

namespace {

containment decided;

}  // namespace

void decide_containment(const folder&, const std::vector<std::string>&) {
    decided.no_namespaces = decided.no_landlock = decided.no_filter = {lack::system, "Windows", 0};
}

const containment& contained() { return decided; }

folder job_home(folder made, long long) { return made; }

}  // namespace quibbet::stress
