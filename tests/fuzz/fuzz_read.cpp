// read against an independent decoding of the same bytes: skip non-digits
// remembering any '-', take the digits (their value without the leading
// zeros, from at most ten digits, else out of range), consume one character
// after them; a value outside -2^31 .. 2^31 - 1 is out of range. The stream position after every call shows that the
// reader never reads past what it consumes, and stops at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/io.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!f) return 0;
    std::size_t p = 0;
    for (;;) {
        bool neg = false;
        while (p < size && !(data[p] >= '0' && data[p] <= '9')) {
            if (data[p] == '-') neg = true;
            ++p;
        }
        int x = 7;
        if (p == size) {
            check(quibbet::read(x, f) == quibbet::read_status::end);
            check(x == 7);
            check(std::ftell(f) == static_cast<long>(size));
            break;
        }
        while (p < size && data[p] == '0') ++p;
        int significant = 0;
        std::int64_t v = 0;
        for (; p < size && data[p] >= '0' && data[p] <= '9'; ++p)
            if (++significant <= 10) v = v * 10 + (data[p] - '0');
        if (p < size) ++p;
        if (neg) v = -v;
        if (significant > 10 || v < INT32_MIN || v > INT32_MAX) {
            check(quibbet::read(x, f) == quibbet::read_status::out_of_range);
            check(x == 7);
        } else {
            check(quibbet::read(x, f) == quibbet::read_status::number);
            check(x == v);
        }
        check(std::ftell(f) == static_cast<long>(p));
    }
    std::fclose(f);
    return 0;
}
