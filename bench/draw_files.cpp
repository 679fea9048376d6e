// Writes the score files the stress tester draws for cases 1..N of a seed,
// one file a case, for the shell loop it is compared with.
//   draw_files SEED N MAX_N DIR
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stress/case/draw.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: draw_files SEED N MAX_N DIR\n");
        return 2;
    }
    const unsigned long long seed = std::strtoull(argv[1], nullptr, 10);
    const long long n = std::atoll(argv[2]);
    const int max_n = std::atoi(argv[3]);
    for (long long k = 1; k <= n; ++k) {
        const std::string name = std::string(argv[4]) + "/" + std::to_string(k) + ".in";
        const std::string text = quibbet::stress::draw(seed, static_cast<unsigned long long>(k), max_n).text();
        std::FILE* out = std::fopen(name.c_str(), "wb");
        const bool put = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (!out || std::fclose(out) != 0 || !put) {
            std::fprintf(stderr, "draw_files: %s: cannot write\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
