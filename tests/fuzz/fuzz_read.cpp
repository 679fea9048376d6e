// read against an independent decoding of the same bytes: skip non-digits
// remembering any '-', take the digits modulo 2^32, consume one character
// after them. The stream position after every call shows that the reader
// never reads past what it consumes, and stops at the end.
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
            check(!quibbet::read(x, f));
            check(x == 7);
            check(std::ftell(f) == static_cast<long>(size));
            break;
        }
        std::uint32_t v = 0;
        while (p < size && data[p] >= '0' && data[p] <= '9') v = v * 10u + (data[p++] - '0');
        if (p < size) ++p;
        if (neg) v = 0u - v;
        check(quibbet::read(x, f));
        check(static_cast<std::uint32_t>(x) == v);
        check(std::ftell(f) == static_cast<long>(p));
    }
    std::fclose(f);
    return 0;
}
