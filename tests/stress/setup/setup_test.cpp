// The bounds of the runs as set up from the options and the machine: the
// jobs side by side, the memory each run may have, and the line said when
// fewer jobs fit in the machine's memory than were asked.
#include <gtest/gtest.h>

#include <string>

#include "stress/check/verdict.hpp"
#include "stress/setup/setup.hpp"

namespace quibbet::stress {
namespace {

constexpr long long mib = 1LL << 20;

TEST(Setup, TheJobsAndTheMemoryFitTheMachine) {
    // A small file given: each job's folder is a little over 2 MiB.
    constexpr long long input = 1000;
    const long long folder = verdict::folder_room(input);
    ASSERT_EQ(folder, 2 * mib + 2 * input);
    // Each job of --memory 100: its bound twice over and its folder.
    const long long each = 2 * 100 * mib + folder;
    struct row {
        int jobs;             // --jobs (0: not given)
        long long memory;     // --memory in MiB (0: not given)
        long long cases;      // --cases
        long long machine;    // its memory in bytes (0: not known)
        unsigned processors;  // its processors
        int want_jobs;
        long long want_memory;  // in MiB
        std::string said;       // after "quibbet_stress: " (empty: nothing said)
    } rows[] = {
        // Memory not known: as asked, 256 MiB each.
        {0, 0, 1000, 0, 8, 8, 256, ""},
        {0, 0, 3, 0, 8, 3, 256, ""},  // no more jobs than cases
        {4, 0, 1000, 0, 16, 4, 256, ""},
        // Room enough: 256 MiB, however many processors.
        {0, 0, 1000, 64LL << 30, 8, 8, 256, ""},
        // Less than 256 MiB each, so that twice that for every job fits;
        // with the folders, one job fewer still.
        {0, 0, 1000, 1LL << 30, 8, 7, 64,
         "7 jobs, not 8: the memory bound of each, twice over, and its folder (130 MiB a job) fit in the machine's "
         "1024 MiB only so"},
        // 16 MiB at least, however many the jobs.
        {0, 0, 1000, 100 * mib, 64, 2, 16,
         "2 jobs, not 64: the memory bound of each, twice over, and its folder (34 MiB a job) fit in the machine's "
         "100 MiB only so"},
        // --memory as given, even when not one job fits: one, said.
        {4, 4096, 1000, 4LL << 30, 4, 1, 4096,
         "1 job, not 4: the memory bound of each, twice over, and its folder (8194 MiB a job) fit in the machine's "
         "4096 MiB only so"},
        // Four jobs fit exactly, and not a byte less.
        {4, 100, 1000, 4 * each, 4, 4, 100, ""},
        {4, 100, 1000, 4 * each - 1, 4, 3, 100,
         "3 jobs, not 4: the memory bound of each, twice over, and its folder (202 MiB a job) fit in the machine's "
         "808 MiB only so"},
    };
    for (const row& r : rows) {
        setup s;
        s.o.jobs = r.jobs;
        s.o.memory = r.memory;
        s.o.cases = r.cases;
        machine m;
        m.memory = r.machine;
        m.processors = r.processors;
        m.stack = 8 * mib;
        const std::string said = bounds_on(s, m, input);
        const std::string label = "--jobs " + std::to_string(r.jobs) + " --memory " + std::to_string(r.memory) +
                                  " on " + std::to_string(r.machine) + " bytes";
        EXPECT_EQ(s.jobs, r.want_jobs) << label;
        EXPECT_EQ(s.memory, r.want_memory * mib) << label;
        EXPECT_EQ(s.folder_bytes, folder) << label;
        EXPECT_EQ(s.stack, 8 * mib) << label;
        EXPECT_EQ(said, r.said.empty() ? "" : "quibbet_stress: " + r.said) << label;
    }
}

}  // namespace
}  // namespace quibbet::stress
