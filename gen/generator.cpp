#include "gen/generator.hpp"

#include <cstdlib>

#include "common/io.hpp"

namespace quibbet::gen {

void generate(std::FILE* out) {
    std::srand(seed);
    write(n, out);
    putch(' ', out);
    write(m, out);
    putch(' ', out);
    write(t, out);
    std::fputs("\n", out);
    for (int left = m; left != 0; --left) {
        for (int i = 1; i <= n; ++i) {
            int x = std::rand() % 1000000;
            if (std::rand() % 3 == 0) x = -x;
            write(x, out);
            putch(' ', out);
        }
        std::fputs("\n", out);
    }
}

}  // namespace quibbet::gen
