// Comparison: the usual fastest idiom. fread into a 64 KiB buffer of one's
// own, a hand-written parser over it, and a hand-filled output buffer.
#include <cstdio>

#include "bench/compare/fread_source.hpp"
#include "bench/compare/hand_reader.hpp"
#include "fast/driver.hpp"

namespace {

using fread_source::gc;

char obuf[1 << 16];
char* op = obuf;

void flush() {
    std::fwrite(obuf, 1, static_cast<std::size_t>(op - obuf), stdout);
    op = obuf;
}

void emit(int c) {
    if (op > obuf + sizeof obuf - 16) flush();
    char digits[12];
    int k = 0;
    unsigned v = static_cast<unsigned>(c);
    if (c < 0) *op++ = '-', v = 0u - v;
    do digits[k++] = static_cast<char>('0' + v % 10);
    while (v /= 10);
    while (k) *op++ = digits[--k];
    *op++ = ' ';
}

}  // namespace

int main() {
    if (!std::freopen("7.in", "r", stdin) || !std::freopen("7.out", "w", stdout)) return 1;
    if (!quibbet::fast::run([](int& x) {
             return hand_read(x, gc) ? quibbet::read_status::number : quibbet::read_status::end;
         }).empty())
        return 1;
    quibbet::fast::for_each_count([](int c) { emit(c); });
    flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
