#include "fast/solver.hpp"

#include "common/io.hpp"
#include "common/report.hpp"
#include "fast/driver.hpp"

namespace quibbet::fast {

message count(std::FILE* in) {
    int err = 0;
    message what = run([in, &err](int& x) {
        const read_status got = read(x, in);
        // (The input's end where a number should be, or where a sign is
        // left without digits, may be a read that failed.)
        if (got == read_status::end || got == read_status::not_number) err = read_error(in);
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
