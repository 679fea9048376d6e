// A file name of bounded length, kept in the object itself (4 KiB) so that
// building one never allocates. A name longer than the systems take as a
// path argument (4095 bytes on Linux) does not fit.
#pragma once

#include <cstddef>
#include <cstring>

namespace quibbet {

class path {
public:
    static constexpr std::size_t capacity = 4095;

    // Each returns false, leaving the name as it was, when the result would
    // not fit.
    bool assign(const char* text, std::size_t len) {
        if (len > capacity) return false;
        std::memcpy(text_, text, len);
        size_ = len;
        text_[size_] = '\0';
        return true;
    }
    bool assign(const char* text) { return assign(text, std::strlen(text)); }
    bool append(const char* text, std::size_t len) {
        if (len > capacity - size_) return false;
        std::memcpy(text_ + size_, text, len);
        size_ += len;
        text_[size_] = '\0';
        return true;
    }
    bool append(const char* text) { return append(text, std::strlen(text)); }

    // Where the last part of the name starts: just past the last of
    // `separators`, or 0 when there is none. The folder is what comes
    // before (empty: the working folder), the file's own name the rest.
    std::size_t name_start(const char* separators) const {
        for (std::size_t k = size_; k != 0; --k)
            if (std::strchr(separators, text_[k - 1]) != nullptr) return k;
        return 0;
    }

    // Keeps only the first len characters.
    void cut(std::size_t len) {
        if (len < size_) size_ = len;
        text_[size_] = '\0';
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const char* c_str() const { return text_; }

private:
    char text_[capacity + 1] = {};
    std::size_t size_ = 0;
};

}  // namespace quibbet
