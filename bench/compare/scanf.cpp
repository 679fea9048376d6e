// Comparison: the same pass, reading with scanf("%d") and writing with printf.
#include <cstdio>

#include "fast/driver.hpp"

int main() {
    if (!std::freopen("7.in", "r", stdin) || !std::freopen("7.out", "w", stdout)) return 1;
    if (!quibbet::fast::run([](int& x) {
             return std::scanf("%d", &x) == 1 ? quibbet::read_status::number : quibbet::read_status::end;
         }).empty())
        return 1;
    quibbet::fast::for_each_count([](int c) { std::printf("%d ", c); });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
