// Writes a large score file, deterministic from its seed on every platform.
//   make_scores FILE [m] [n] [t] [seed] [shape]
//   defaults: m 150, n 99999, t 1000, seed 1, shape uniform
// Shapes:
//   uniform   scores uniform in -999999..999999;
//   ties      scores uniform in -9..9 (one or two characters, many ties);
//   monotone  turns that mostly rise (even turns) or mostly fall (odd):
//             scores of 0..999999 with the sign flipped one time in 16,
//             so the window queue discards nothing or everything.
// Laid out as the generator lays out its files: a header line, then one
// line per turn, a space after every score.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// splitmix64: a fixed sequence, unlike the standard library's distributions.
std::uint64_t next(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_scores FILE [m] [n] [t] [seed] [shape]\n");
        return 2;
    }
    const long m = argc > 2 ? std::atol(argv[2]) : 150;
    const long n = argc > 3 ? std::atol(argv[3]) : 99999;
    const long t = argc > 4 ? std::atol(argv[4]) : 1000;
    std::uint64_t s = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    const char* const shape = argc > 6 ? argv[6] : "uniform";
    const int kind = std::strcmp(shape, "uniform") == 0    ? 0
                     : std::strcmp(shape, "ties") == 0     ? 1
                     : std::strcmp(shape, "monotone") == 0 ? 2
                                                           : -1;
    if (kind < 0) {
        std::fprintf(stderr, "make_scores: unknown shape %s (uniform, ties, monotone)\n", shape);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "%ld %ld %ld\n", n, m, t);
    for (long k = 0; k < m; ++k) {
        for (long i = 0; i < n; ++i) {
            const std::uint64_t r = next(s);
            long x;
            if (kind == 0) {
                x = static_cast<long>(r % 1999999) - 999999;
            } else if (kind == 1) {
                x = static_cast<long>(r % 19) - 9;
            } else {
                x = static_cast<long>((r >> 4) % 1000000);
                if ((r & 15) == 0) x = -x;
                if (k % 2 == 1) x = -x;
            }
            std::fprintf(f, "%ld ", x);
        }
        std::fputc('\n', f);
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
