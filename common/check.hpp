// Preconditions stated in code. QUIBBET_EXPECT(cond) stops the program
// with a message when cond is false, in builds that define QUIBBET_CHECKS
// (the sanitizer build does); elsewhere it compiles to nothing and cond is
// not evaluated.
#pragma once

#if defined(QUIBBET_CHECKS)
#include <cstdio>
#include <cstdlib>

namespace quibbet {

[[noreturn]] inline void precondition_failed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace quibbet

#define QUIBBET_EXPECT(cond) ((cond) ? void(0) : ::quibbet::precondition_failed(#cond, __FILE__, __LINE__))
#else
#define QUIBBET_EXPECT(cond) void(0)
#endif
