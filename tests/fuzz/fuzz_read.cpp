// read against an independent decoding of the same bytes, as the stream
// extraction of an int reads them: skip white space (space, 9..13), take
// an optional sign and then digits (their value without the leading zeros,
// from at most ten digits, else out of range); without a digit right after
// the sign it is no number, and nothing more is read. The character that
// ends the digits is consumed only when it is white space. A value outside
// -2^31 .. 2^31 - 1 is out of range. The stream position after every call
// shows that the reader never reads past what it consumes, and stops at
// the end.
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
    auto space = [](std::uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); };
    auto digit = [&](std::size_t at) { return at < size && data[at] >= '0' && data[at] <= '9'; };
    for (;;) {
        while (p < size && space(data[p])) ++p;
        int x = 7;
        if (p == size) {
            check(quibbet::read(x, f) == quibbet::read_status::end);
            check(x == 7);
            check(std::ftell(f) == static_cast<long>(size));
            break;
        }
        bool neg = false;
        std::size_t q = p;
        if (data[q] == '-' || data[q] == '+') neg = data[q++] == '-';
        if (!digit(q)) {
            check(quibbet::read(x, f) == quibbet::read_status::not_number);
            check(x == 7);
            check(std::ftell(f) == static_cast<long>(q < size ? q : size));
            break;
        }
        p = q;
        while (p < size && data[p] == '0') ++p;
        int significant = 0;
        std::int64_t v = 0;
        for (; digit(p); ++p)
            if (++significant <= 10) v = v * 10 + (data[p] - '0');
        if (p < size && space(data[p])) ++p;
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
