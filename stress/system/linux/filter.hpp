// The system calls a solver may not make, as a judge's seccomp filter has
// them: no socket but a socketpair of UNIX sockets, no io_uring, no
// tracing or reading of another process (ptrace where nothing else keeps
// it to the solver's own, process_vm_readv and writev, pidfd_getfd, kcmp), no keyrings, bpf, perf events, userfaultfd,
// no mount and no new namespace; no limit, priority or scheduling of
// another process; no memory that no bound of a run sees (memfd, System V
// IPC, POSIX message queues); no change to a terminal. Each fails with
// EPERM, so that a runtime that tries one goes on without it (clone3 with
// ENOSYS: the C library then falls back to clone, whose flags are
// checked). Made once with libseccomp, where the build has it
// (QUIBBET_SECCOMP), and set by each child between fork and exec. Linux
// only.
#pragma once

#include "stress/system/contain.hpp"

namespace quibbet::stress {

// Makes the filter (once): true, or false with `why` set where this build
// has no libseccomp; throws trouble where it fails. `traces_own`: the
// solver may trace its own processes alone (namespaces or Landlock keep it
// to them), so ptrace is not refused. Call before any job or sandbox
// starts, so that each has it.
bool make_filter(bool traces_own, lack& why);

// The filter made (null: none), for set_filter().
const void* made_filter();

// Sets `filter` on the calling process and all it starts (and no new
// privileges on exec): 0, or an errno. System calls only, for a child
// between fork and exec.
int set_filter(const void* filter);

}  // namespace quibbet::stress
