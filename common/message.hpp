// A line of text built in place, without allocating: what went wrong, as
// the programs report it. It lives in the object itself (256 bytes), so a
// program that has run out of memory can still say so; text past the
// capacity is cut off.
#pragma once

#include <cstddef>

namespace quibbet {

class message {
public:
    static constexpr std::size_t capacity = 255;

    message() = default;
    message(const char* text) { *this << text; }  // NOLINT(google-explicit-constructor): a message is text

    message& operator<<(const char* text) {
        while (*text != '\0' && size_ < capacity) text_[size_++] = *text++;
        text_[size_] = '\0';
        return *this;
    }
    message& operator<<(long long v) {
        char digits[24];
        std::size_t k = 0;
        // The magnitude in unsigned arithmetic, so the smallest value has one.
        unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            digits[k++] = static_cast<char>('0' + u % 10u);
            u /= 10u;
        } while (u != 0);
        if (v < 0) digits[k++] = '-';
        char text[24];
        for (std::size_t j = 0; j < k; ++j) text[j] = digits[k - 1 - j];
        text[k] = '\0';
        return *this << static_cast<const char*>(text);
    }
    message& operator<<(int v) { return *this << static_cast<long long>(v); }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const char* c_str() const { return text_; }

private:
    char text_[capacity + 1] = {};
    std::size_t size_ = 0;
};

}  // namespace quibbet
