// The usual hand-written integer reader of the comparisons: skip to a digit,
// remembering a '-', then take the digits. `get` yields the next character
// or EOF; the comparisons differ in where it takes them from.
#pragma once

#include <cstdio>

template <class Get>
inline bool hand_read(int& x, Get&& get) {
    int c = get();
    bool neg = false;
    while (c < '0' || c > '9') {
        if (c == EOF) return false;
        if (c == '-') neg = true;
        c = get();
    }
    unsigned v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + static_cast<unsigned>(c - '0');
        c = get();
    }
    x = static_cast<int>(neg ? 0u - v : v);
    return true;
}
