// Character-level decimal integer input and output on a stdio stream.
//
// read: skips every character that is not an ASCII digit, remembering
//   whether any of them was '-', then takes the run of digits that follows.
//   The character that ends the digits is consumed. Digits beyond 32 bits
//   wrap modulo 2^32 (the value is formed in unsigned arithmetic). Returns
//   false, leaving x untouched, when the input ends before any digit; a
//   number that ends at the end of the input is found.
// write: the value in decimal, '-' first when negative, no leading zeros;
//   every 32-bit value, INT_MIN included, prints in full.
//
// Cost: one stream call per character, no buffer of their own and no
// allocation; write nests one call per decimal digit (at most ten).
// Precondition: the stream is used by this thread alone (the unlocked
// calls are used where the platform has them).
#pragma once

#include <cstdio>

namespace quibbet {

#if defined(QUIBBET_HAVE_UNLOCKED_STDIO)
inline int getch(std::FILE* in) { return getc_unlocked(in); }
inline void putch(int c, std::FILE* out) { putc_unlocked(c, out); }
#else
inline int getch(std::FILE* in) { return std::getc(in); }
inline void putch(int c, std::FILE* out) { std::putc(c, out); }
#endif

// A character c is a digit exactly when c - '0', taken unsigned, is at most
// 9: EOF and every other byte give a larger value.
inline bool read(int& x, std::FILE* in = stdin) {
    int c = getch(in);
    unsigned neg = 0;
    unsigned d = static_cast<unsigned>(c - '0');
    while (d > 9u) {
        if (c == EOF) return false;
        neg |= static_cast<unsigned>(c == '-');
        c = getch(in);
        d = static_cast<unsigned>(c - '0');
    }
    unsigned v = d;
    for (;;) {
        d = static_cast<unsigned>(getch(in) - '0');
        if (d > 9u) break;
        v = v * 10u + d;
    }
    // Negation modulo 2^32 without a branch: (v ^ ~0) + 1 when neg is 1.
    v = (v ^ (0u - neg)) + neg;
    // Modular conversion (as C++20 defines it, and g++ and clang do in C++17).
    x = static_cast<int>(v);
    return true;
}

inline void write_magnitude(unsigned v, std::FILE* out) {
    if (v > 9u) write_magnitude(v / 10u, out);
    putch(static_cast<int>('0' + v % 10u), out);
}

inline void write(int x, std::FILE* out = stdout) {
    unsigned v = static_cast<unsigned>(x);
    if (x < 0) {
        putch('-', out);
        v = 0u - v;
    }
    write_magnitude(v, out);
}

}  // namespace quibbet
