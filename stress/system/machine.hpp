// What set-up reads of the machine: its memory and processors, and the
// stack and file-size limits this program was started with. One file a
// system: system/linux/machine.cpp, system/windows/machine.cpp (which
// knows the processors alone).
#pragma once

namespace quibbet::stress {

struct machine {
    long long memory = 0;              // bytes (0: not known here)
    unsigned processors = 1;           // the processors it has, one at least
    long long stack = 0;               // the stack limit in force, in bytes (-1: none; 0: not known)
    bool file_size_bound = false;      // whether a file-size limit is in force (hard: ulimit -Hf)
    unsigned long long file_size = 0;  // that limit, in bytes
};

machine this_machine();

}  // namespace quibbet::stress
