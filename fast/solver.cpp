#include "fast/solver.hpp"

#include "common/io.hpp"
#include "common/report.hpp"
#include "fast/driver.hpp"

namespace quibbet::fast {

message count(std::FILE* in) {
    int err = 0;
    message what = run([in, &err](int& x) {
        const read_status got = read(x, in);
        if (got == read_status::end) err = read_error(in);
        return got;
    });
    if (err != 0) return reason(err);
    return what;
}

void write_counts(std::FILE* out) {
    for_each_count([out](int c) {
        write(c, out);
        putc_to(' ', out);
    });
}

}  // namespace quibbet::fast
