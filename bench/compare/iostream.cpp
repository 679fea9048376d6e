// Comparison: the same pass on iostreams, unsynchronised from stdio.
#include <cstdio>
#include <iostream>

#include "fast/driver.hpp"

int main() {
    if (!std::freopen("7.in", "r", stdin) || !std::freopen("7.out", "w", stdout)) return 1;
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    // End of input and malformed numbers both fail the extraction, and both come back as end.
    if (!quibbet::fast::run([](int& x) {
             return static_cast<bool>(std::cin >> x) ? quibbet::read_status::number : quibbet::read_status::end;
         }).empty())
        return 1;
    quibbet::fast::for_each_count([](int c) { std::cout << c << ' '; });
    // Flushing first lets the stream state tested below include a failure of the last write.
    std::cout.flush();
    return std::cout ? 0 : 1;
}
