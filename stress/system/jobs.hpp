// Work side by side (a stop ends it: stops.hpp).
//
// Each job runs in a process of its own on Linux (so that every
// process a job's solvers leave behind comes back to that job, its
// subreaper, and to no other), in a thread on Windows. What the jobs
// share lives in shared_memory(). One file a system: system/linux/jobs.cpp,
// system/windows/jobs.cpp.
#pragma once

#include <cstddef>
#include <functional>

namespace quibbet::stress {

// `size` bytes, zeroed, that every job sees and writes (lock-free atomics
// only); they last until the program ends.
void* shared_memory(std::size_t size);

// Runs work(job) for job 0..count-1 side by side and returns once all have
// ended, calling tick() about every tick_ms meanwhile (0: never). work
// must not throw. A stop signal ends every job, with all its runs, and
// then throws stopped; a job that cannot be started, or that ends in any
// other way than by returning from work, throws trouble. With
// `namespaces` (Linux), each job starts in namespaces of its own, a
// sandbox's (contain.hpp's job_home makes it one).
void side_by_side(int count, const std::function<void(int)>& work, int tick_ms, const std::function<void()>& tick,
                  bool namespaces = false);

}  // namespace quibbet::stress
