// Writes a large score file, deterministic from its seed on every platform.
//   make_scores FILE [m] [n] [t] [seed]     defaults: m 150, n 99999, t 1000, seed 1
// Scores are uniform in -999999..999999, laid out as the generator lays out
// its files: a header line, then one line per turn, a space after every score.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
        std::fprintf(stderr, "usage: make_scores FILE [m] [n] [t] [seed]\n");
        return 2;
    }
    const long m = argc > 2 ? std::atol(argv[2]) : 150;
    const long n = argc > 3 ? std::atol(argv[3]) : 99999;
    const long t = argc > 4 ? std::atol(argv[4]) : 1000;
    std::uint64_t s = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "%ld %ld %ld\n", n, m, t);
    for (long k = 0; k < m; ++k) {
        for (long i = 0; i < n; ++i)
            std::fprintf(f, "%ld ", static_cast<long>(next(s) % 1999999) - 999999);
        std::fputc('\n', f);
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
