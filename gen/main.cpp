// quibbet_gen: writes a seeded score file to "3.in", replacing an earlier
// one only once the new file is complete.
#include "common/command_line.hpp"
#include "common/output.hpp"
#include "common/report.hpp"
#include "gen/generator.hpp"

namespace {

const char* const help =
    "Usage: quibbet_gen\n"
    "Write a seeded pseudo-random score file of 10 positions and 10 turns to 3.in\n"
    "in the working folder; every run on a system writes the same file.\n"
    "It takes no arguments. 3.in is replaced only once the new file is complete.\n"
    "\n"
    "Exit status: 0 the file was written; 1 an error (one line on standard error,\n"
    "an earlier 3.in kept); 2 an argument it does not take.\n" QUIBBET_MANUAL_LINE("quibbet_gen");

}  // namespace

int main(int argc, char** argv) {
    using namespace quibbet;
    const char* const program = "quibbet_gen";
    const char* const output = "3.in";
    // A status of 0 or more ends the program here, before 3.in is touched; a negative one lets the
    // run go on.
    if (const int status = arguments(argc, argv, program, help); status >= 0) return status;
    start(writes::named_files);
    // guarded takes the file name by reference to report the one current at a failure. Here it
    // never changes, so an escaping exception is reported against 3.in too.
    return guarded(program, output, [&] {
        output_file out;
        if (const message what = out.open(output); !what.empty()) return fail(program, output, what);
        gen::generate(out.stream());
        // Comes last, after the whole list is written: a failure in open returns earlier and never
        // reaches it, and a failure here still gives exit status 1.
        if (const message what = out.commit(); !what.empty()) return fail(program, output, what);
        return 0;
    });
}
