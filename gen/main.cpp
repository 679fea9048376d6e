// quibbet_gen: writes a seeded score file to "3.in".
#include <cerrno>
#include <cstdio>

#include "common/report.hpp"
#include "gen/generator.hpp"

int main() {
    using namespace quibbet;
    const char* const program = "quibbet_gen";
    const char* const output = "3.in";
    if (!std::freopen(output, "w", stdout)) return fail(program, output, reason(errno));
    gen::generate(stdout);
    if (int err = finish(stdout)) return fail(program, output, reason(err));
    if (std::fclose(stdout) != 0) return fail(program, output, reason(errno));
    return 0;
}
