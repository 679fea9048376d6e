#include <algorithm>
#include <thread>

#include "stress/system/machine.hpp"

namespace quibbet::stress {

// The processors alone: the memory and the limits are left not known, and
// the jobs are not cut to fit the memory.
machine this_machine() {
    machine m;
    m.processors = std::max(1u, std::thread::hardware_concurrency());
    return m;
}

}  // namespace quibbet::stress
