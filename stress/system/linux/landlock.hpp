// Landlock, the kernel's confinement of a process by the process itself
// (no privilege needed): a confined solver may change the file system only
// in its folder (and write to /dev/null and its standard output and
// error), and may not trace any process outside its own, nor (where the
// kernel has them, ABI 4 and 6) reach TCP ports, signal processes outside
// its own or connect to their abstract UNIX sockets. Reading stays open,
// as a solver reads its interpreter and libraries. Linux only
// (system/linux/landlock.cpp).
#pragma once

#include "stress/system/contain.hpp"

namespace quibbet::stress {

// The Landlock ABI the kernel gives this process: 0 where it gives none,
// with `why` the call that said so and its errno (ENOSYS: the kernel has
// none; EOPNOTSUPP: it has it turned off; any other: as it is).
int landlock_abi(lack& why);

// The rules of a solver's confinement, for `abi`, with `dir_fd` the folder
// it may change: a descriptor (close-on-exec), or -1 with errno. System
// calls only, for a child between fork and exec too.
int rules_for(int abi, int dir_fd);

// Confines the calling process and all it starts by those rules. System
// calls only, for a child between fork and exec. 0, or an errno.
int confine(int rules);

}  // namespace quibbet::stress
