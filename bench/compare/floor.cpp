// The floor: reads "7.in" in 64 KiB blocks and touches every byte once
// (a sum, so the reads cannot be skipped). No parsing, no counting.
#include <cstdio>

int main() {
    std::FILE* f = std::fopen("7.in", "rb");
    if (!f) return 1;
    static unsigned char buf[1 << 16];
    unsigned long total = 0;
    for (std::size_t k; (k = std::fread(buf, 1, sizeof buf, f)) != 0;)
        for (std::size_t i = 0; i < k; ++i) total += buf[i];
    std::fclose(f);
    return total == 1 ? 2 : 0;
}
