// quibbet: reads the score file "7.in" and writes its count list to "7.out".
// "7.out" is written only once all of "7.in" has been read without error,
// and replaced only once the new list is complete, so a failed run leaves
// an earlier "7.out" as it was.
#include <cstdio>

#include "common/command_line.hpp"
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

const char* const help =
    "Usage: quibbet\n"
    "Read the score file 7.in in the working folder and write its count list to\n"
    "7.out there: for each position, how many turns' best spans cover it.\n"
    "It takes no arguments. 7.out is replaced only once the new list is complete.\n"
    "\n"
    "Exit status: 0 the list was written; 1 an error (one line on standard error,\n"
    "an earlier 7.out kept); 2 an argument it does not take.\n" QUIBBET_MANUAL_LINE("quibbet");

}  // namespace

int main(int argc, char** argv) {
    using namespace quibbet;
    if (const int status = arguments(argc, argv, program, help); status >= 0) return status;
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
