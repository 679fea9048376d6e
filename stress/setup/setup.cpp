#include "stress/setup/setup.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "stress/case/draw.hpp"
#include "stress/check/verdict.hpp"
#include "stress/errors.hpp"
#include "stress/system/find_program.hpp"

namespace quibbet::stress {

score_file setup::draw_case(long long k) const {
    return o.large ? draw_large(o.seed, static_cast<std::uint64_t>(k), o.max_n)
                   : draw(o.seed, static_cast<std::uint64_t>(k), o.max_n);
}

std::string find_programs(setup& s) {
    const std::string beside = own_folder();
    s.self = beside + program + program_suffix;
    std::string why;
    s.fast = find_program(s.o.fast.empty() ? beside + "quibbet" + program_suffix : s.o.fast, why);
    if (s.fast.empty()) return "cannot run the fast solver '" + s.o.fast + "': " + why;
    const std::string& given = s.o.large ? s.o.reference : s.o.brute;
    s.reference =
        find_program(given.empty() ? beside + (s.o.large ? "quibbet" : "quibbet_brute") + program_suffix : given, why);
    if (s.reference.empty())
        return "cannot run the " + std::string(s.o.large ? "reference '" : "brute-force solver '") + given +
               "': " + why;
    if (!s.o.gen.empty()) {
        s.gen = find_program(s.o.gen, why);
        if (s.gen.empty()) return "cannot run the generator '" + s.o.gen + "': " + why;
    }
    return {};
}

void choose_seed(options& o) {
    if (!o.seeded)
        o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 std::random_device{}();
}

std::string bounds_on(setup& s, const machine& m, long long input) {
    long long jobs = std::min(s.o.jobs > 0 ? s.o.jobs : static_cast<long long>(m.processors), s.o.cases);
    // Memory: 256 MiB a run, as judges give, or less, so that twice that
    // for every job (each run's hard bound) fits in the machine's memory.
    long long memory_mib = default_memory_mib;
    if (m.memory > 0) memory_mib = std::min(memory_mib, std::max(16LL, (m.memory >> 20) / (2 * jobs)));
    s.memory = (s.o.memory > 0 ? s.o.memory : memory_mib) << 20;
    s.folder_bytes = verdict::folder_room(input);
    s.stack = m.stack;
    // Every job's memory bound, twice over, and its folder (a tmpfs, where
    // solvers run in a sandbox) side by side fit in the machine's memory:
    // fewer jobs where they do not, said once.
    std::string said;
    if (m.memory > 0) {
        const long long each = 2 * s.memory + s.folder_bytes;
        if (const long long fit = std::max(1LL, m.memory / each); jobs > fit) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "%s: %lld job%s, not %lld: the memory bound of each, twice over, and its folder (%lld MiB a "
                          "job) fit in the machine's %lld MiB only so",
                          program, fit, fit == 1 ? "" : "s", jobs, each >> 20, m.memory >> 20);
            said = line;
            jobs = fit;
        }
    }
    s.jobs = static_cast<int>(jobs);
    return said;
}

void bound_runs(setup& s, long long input) {
    const machine m = this_machine();
    if (const std::string said = bounds_on(s, m, input); !said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
    // A file-size limit below what a run may write would make a solver
    // that writes less than its bound look as if it wrote more: said now.
    if (m.file_size_bound && static_cast<long long>(m.file_size) <= largest_file_of(input)) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "the file-size limit in force (%llu bytes, ulimit -f) is below the %lld bytes a run may write "
                      "to a file; raise it (ulimit -f unlimited)",
                      m.file_size, largest_file_of(input));
        throw trouble(line);
    }
}

}  // namespace quibbet::stress
