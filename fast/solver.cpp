#include "fast/solver.hpp"

#include "common/io.hpp"
#include "common/report.hpp"
#include "fast/driver.hpp"

namespace quibbet::fast {

std::string count(std::FILE* in) {
    int err = 0;
    std::string what = run([in, &err](int& x) {
        if (read(x, in)) return true;
        err = read_error(in);
        return false;
    });
    if (err != 0) return reason(err);
    return what;
}

void put(std::FILE* out) {
    put([out](int c) {
        write(c, out);
        putch(' ', out);
    });
}

}  // namespace quibbet::fast
