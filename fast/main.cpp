// quibbet: reads the score file "7.in" and writes its count list to "7.out".
// "7.out" is written only once all of "7.in" has been read without error,
// and replaced only once the new list is complete, so a failed run leaves
// an earlier "7.out" as it was.
#include <cstdio>

#include "common/output.hpp"
#include "common/report.hpp"
#include "fast/solver.hpp"

namespace {

const char* const program = "quibbet";
const char* const input = "7.in";
const char* const output = "7.out";

// The stream buffer for the input: 16 times fewer reads than the default
// 4 KiB; the reader still takes one character at a time from the stream.
char inbuf[1 << 16];

}  // namespace

int main() {
    using namespace quibbet;
    start(writes::named_files);
    const char* file = input;
    return guarded(program, file, [&file] {
        if (!std::freopen(input, "r", stdin)) return fail(program, input, reason(open_error(input)));
        std::setvbuf(stdin, inbuf, _IOFBF, sizeof inbuf);
        if (const message what = fast::count(stdin); !what.empty()) return fail(program, input, what);
        file = output;
        output_file out;
        if (const message what = out.open(output); !what.empty()) return fail(program, output, what);
        fast::write_counts(out.stream());
        if (const message what = out.commit(); !what.empty()) return fail(program, output, what);
        return 0;
    });
}
