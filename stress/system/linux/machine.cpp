/*
 * Reads the processor count, physical memory and this process's stack and file-size limits,
 * leaving a field as constructed where its query fails.
 */
#include <algorithm>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "stress/system/machine.hpp"

namespace quibbet::stress {

machine this_machine() {
    machine m;
    // The library may answer 0 for unknown.
    m.processors = std::max(1u, std::thread::hardware_concurrency());
    if (const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE); pages > 0 && page > 0)
        m.memory = static_cast<long long>(pages) * page;
    // The soft limit; -1 means unlimited.
    if (struct rlimit st{}; ::getrlimit(RLIMIT_STACK, &st) == 0)
        m.stack = st.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(st.rlim_cur);
    // The hard limit, which an unprivileged process cannot raise.
    if (struct rlimit fs{}; ::getrlimit(RLIMIT_FSIZE, &fs) == 0 && fs.rlim_max != RLIM_INFINITY) {
        m.file_size_bound = true;
        m.file_size = static_cast<unsigned long long>(fs.rlim_max);
    }
    return m;
}

}  // namespace quibbet::stress
