// Comparison: the usual hand-written reader and recursive writer, on the
// plain locked getchar and putchar with the default stream buffer.
#include <cstdio>

#include "bench/compare/hand_reader.hpp"
#include "fast/driver.hpp"

namespace {

void write(unsigned v) {
    if (v > 9) write(v / 10);
    std::putchar(static_cast<int>('0' + v % 10));
}

}  // namespace

int main() {
    if (!std::freopen("7.in", "r", stdin) || !std::freopen("7.out", "w", stdout)) return 1;
    const auto next = [](int& x) {
        return hand_read(x, [] { return std::getchar(); }) ? quibbet::read_status::number : quibbet::read_status::end;
    };
    if (!quibbet::fast::run(next).empty()) return 1;
    quibbet::fast::for_each_count([](int c) {
        if (c < 0) std::putchar('-');
        write(c < 0 ? 0u - static_cast<unsigned>(c) : static_cast<unsigned>(c));
        std::putchar(' ');
    });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
