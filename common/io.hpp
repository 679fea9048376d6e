// Character-level decimal integer input and output on a stdio stream.
//
// read: one number as the standard stream extraction of an int takes it
//   in the "C" locale: white space skipped (space, TAB, LF, VT, FF, CR),
//   then an optional '-' or '+' directly followed by decimal digits. The
//   character that ends the digits is consumed when it is white space; any
//   other is pushed back, to start what comes next ("1-2" is 1, then -2;
//   "1.5" is 1, then no number). Yields
//     number        x holds the value;
//     end           the input ended in white space, before any number, x
//                   untouched;
//     not_number    what stands there is no number (any other byte, a sign
//                   without digits, also at the end of the input), x
//                   untouched, the byte that is none left in the stream;
//     out_of_range  the value with its sign lies outside -2^31 .. 2^31 - 1
//                   (however many digits it has), x untouched.
//   Leading zeros are allowed; a number that ends at the end of the input
//   is found.
// write: the value in decimal, '-' first when negative, no leading zeros;
//   every 32-bit value, INT_MIN included, prints in full.
//
// Cost: one stream call per character (and one ungetc where a number is
// glued to what follows it), no buffer of their own and no allocation;
// write nests one call per decimal digit (at most ten).
// Precondition: the stream is used by this thread alone (the unlocked
// calls are used where the platform has them: getc_unlocked on POSIX
// systems, _getc_nolock on Windows).
#pragma once

#include <cstdint>
#include <cstdio>

namespace quibbet {

#if defined(QUIBBET_HAVE_UNLOCKED_STDIO)
inline int getc_from(std::FILE* in) { return getc_unlocked(in); }
inline void putc_to(int c, std::FILE* out) { putc_unlocked(c, out); }
#elif defined(QUIBBET_HAVE_NOLOCK_STDIO)
inline int getc_from(std::FILE* in) { return _getc_nolock(in); }
inline void putc_to(int c, std::FILE* out) { _putc_nolock(c, out); }
#else
inline int getc_from(std::FILE* in) { return std::getc(in); }
inline void putc_to(int c, std::FILE* out) { std::putc(c, out); }
#endif

enum class read_status { number, end, out_of_range, not_number };

// A character c is a digit exactly when c - '0', taken unsigned, is at most
// 9: EOF and every other byte give a larger value.
inline unsigned digit_of(int c) { return static_cast<unsigned>(c - '0'); }

// White space as the "C" locale's isspace has it: space, and TAB, LF, VT,
// FF and CR (9 to 13).
constexpr bool is_space(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') <= 4u; }

// Takes the next character, c; when it is a digit, appends it to v. True
// when it was a digit; d is digit_of(c) (c is d + '0' again, EOF too).
inline bool next_digit(std::FILE* in, unsigned& v, unsigned& d) {
    d = digit_of(getc_from(in));
    if (d > 9u) return false;
    v = v * 10u + d;
    return true;
}

#if defined(__GNUC__)
#define QUIBBET_COLD __attribute__((cold, noinline))
#define QUIBBET_HOT __attribute__((always_inline))
#define QUIBBET_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define QUIBBET_COLD
#define QUIBBET_HOT
#define QUIBBET_UNLIKELY(x) (x)
#endif

// After a number whose digits c ended, c not a space: c goes back unless it
// is other white space or the end, so that the next read starts at it. Out
// of the common path, which ends at a space.
QUIBBET_COLD inline void end_number_at(int c, std::FILE* in) {
    if (c != EOF && !is_space(c)) std::ungetc(c, in);
}
// The same from the common path, by the ending character's digit_of.
inline void end_number_after(unsigned d, std::FILE* in) {
    if (QUIBBET_UNLIKELY(d != digit_of(' '))) end_number_at(static_cast<int>(d + '0'), in);
}

// No digit where one must be: c, which is none, is left as it stands.
QUIBBET_COLD inline read_status no_digits(int c, std::FILE* in) {
    if (c != EOF) std::ungetc(c, in);
    return read_status::not_number;
}

// Where a number does not start with a digit or '-' right away, from c,
// the character at hand: white space, then a sign. Yields the first digit,
// plus 0x100 when a '-' came before it; or, negative, that the input ended
// (-1) or that what stands there is no number (-2). (Values, not
// references: what the common path keeps stays in registers.) Out of the
// common path.
QUIBBET_COLD inline int start_number(int c, std::FILE* in) {
    while (is_space(c)) c = getc_from(in);
    int sign = 0;
    if (c == '-' || c == '+') {
        sign = c == '-' ? 0x100 : 0;
        c = getc_from(in);
    } else if (c == EOF) {
        return -1;
    }
    if (digit_of(c) > 9u) {
        no_digits(c, in);
        return -2;
    }
    return c | sign;
}

// The value of a number of nine digits or fewer so far, given its sign:
// it always fits. Negation modulo 2^32 without a branch: (v ^ ~0) + 1 when
// neg is 1; then the modular conversion C++20 defines (and g++ and clang
// do in C++17).
inline int signed_value(unsigned v, unsigned neg) { return static_cast<int>((v ^ (0u - neg)) + neg); }

// The rest of a number that already has nine digits (leading zeros
// included), in 64 bits. `seen` collects every partial value: a magnitude
// of 2^32 or more passes through a partial value in 2^32 .. 2^36 before it
// could wrap, so it leaves a bit at 32 or above.
inline read_status read_long(int& x, std::uint64_t v, unsigned neg, std::FILE* in) {
    std::uint64_t seen = 0;
    unsigned d;
    while ((d = digit_of(getc_from(in))) <= 9u) {
        v = v * 10u + d;
        seen |= v;
    }
    end_number_after(d, in);
    if ((seen >> 32) != 0 || v > 0x7fffffffu + neg) return read_status::out_of_range;
    x = signed_value(static_cast<unsigned>(v), neg);
    return read_status::number;
}

// (Inlined at every level of optimization: a call a number would cost more
// than its reading.)
QUIBBET_HOT inline read_status read(int& x, std::FILE* in = stdin) {
    int c = getc_from(in);
    unsigned neg = 0;
    unsigned v = digit_of(c);
    if (v > 9u) {
        // A '-' right before the digits is the common way a number does not
        // start with one.
        if (c == '-') {
            neg = 1;
            c = getc_from(in);
            v = digit_of(c);
            if (v > 9u) return no_digits(c, in);
        } else {
            const int first = start_number(c, in);
            if (first < 0) return first == -1 ? read_status::end : read_status::not_number;
            neg = static_cast<unsigned>(first >> 8);
            v = digit_of(first & 0xff);
        }
    }
    unsigned d = 0;
    // Digits two to nine. The loop has a fixed count so that the compiler
    // lays it out as straight-line steps: each length then exits by a
    // branch of its own, which the predictor learns from the data. Nine
    // digits never overflow, so there is nothing to check here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#elif defined(__clang__)
#pragma clang loop unroll(full)
#endif
    for (int k = 2; k <= 9; ++k)
        if (!next_digit(in, v, d)) {
            end_number_after(d, in);
            x = signed_value(v, neg);
            return read_status::number;
        }
    return read_long(x, v, neg, in);
}

inline void write_magnitude(unsigned v, std::FILE* out) {
    if (v > 9u) write_magnitude(v / 10u, out);
    putc_to(static_cast<int>('0' + v % 10u), out);
}

inline void write(int x, std::FILE* out = stdout) {
    unsigned v = static_cast<unsigned>(x);
    if (x < 0) {
        putc_to('-', out);
        v = 0u - v;
    }
    write_magnitude(v, out);
}

}  // namespace quibbet
