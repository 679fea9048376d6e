/*
 * Writes a header and then random scores to a stream, reseeding on each call so that the output
 * repeats. Write failures are left for the caller to detect.
 */
#include "gen/generator.hpp"

#include <cstdlib>

#include "common/io.hpp"

namespace quibbet::gen {

void generate(std::FILE* out) {
    std::srand(seed);
    write(n, out);
    putc_to(' ', out);
    write(m, out);
    putc_to(' ', out);
    write(t, out);
    std::fputs("\n", out);
    for (int left = m; left != 0; --left) {
        for (int i = 1; i <= n; ++i) {
            int x = std::rand() % 1000000;
            // A separate statement keeps the two draws in a fixed order, on which the repeatable
            // output depends.
            if (std::rand() % 3 == 0) x = -x;
            write(x, out);
            putc_to(' ', out);
        }
        std::fputs("\n", out);
    }
}

}  // namespace quibbet::gen
