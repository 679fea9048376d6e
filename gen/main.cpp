// quibbet_gen: writes a seeded score file to "3.in", replacing an earlier
// one only once the new file is complete.
#include "common/output.hpp"
#include "common/report.hpp"
#include "gen/generator.hpp"

int main() {
    using namespace quibbet;
    const char* const program = "quibbet_gen";
    const char* const output = "3.in";
    start(writes::named_files);
    return guarded(program, output, [&] {
        output_file out;
        if (const message what = out.open(output); !what.empty()) return fail(program, output, what);
        gen::generate(out.stream());
        if (const message what = out.commit(); !what.empty()) return fail(program, output, what);
        return 0;
    });
}
