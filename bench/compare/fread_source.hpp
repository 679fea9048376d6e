// The character source of the fread comparisons: fread into a 64 KiB
// buffer of the program's own, one character at a time from it, EOF at the
// end. Standard input must already be open on the score file.
#pragma once

#include <cstdio>

namespace fread_source {

inline char buf[1 << 16];
inline char* at = buf;
inline char* end = buf;

inline int gc() {
    if (at == end) {
        end = buf + std::fread(buf, 1, sizeof buf, stdin);
        at = buf;
        if (at == end) return EOF;
    }
    return static_cast<unsigned char>(*at++);
}

}  // namespace fread_source
