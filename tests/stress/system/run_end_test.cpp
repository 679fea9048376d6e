// When a run ends, look by look, with no process: each way a run ends, at
// and just inside each bound, a busy machine that holds a run past the
// wall clock, a look that comes late, and a system that cannot tell the
// time a run was scheduled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stress/system/run_end.hpp"

namespace quibbet::stress {
namespace {

constexpr long long mb = 1 << 20;

// A look as Linux takes one: memory and processes always, the time
// scheduled at the wall clock's bound.
look on_linux(double wall, double processor, double scheduled = 0, bool busy = false) {
    look l;
    l.wall = wall;
    l.processor = processor;
    l.scheduled_known = true;
    l.scheduled = scheduled;
    l.busy = busy;
    l.memory_known = l.processes_known = true;
    l.largest = l.resident = 10 * mb;
    l.processes = 1;
    return l;
}

// A look as Windows takes one: processor time alone.
look on_windows(double wall, double processor) {
    look l;
    l.wall = wall;
    l.processor = processor;
    return l;
}

look with_memory(look l, long long largest, long long resident) {
    l.largest = largest;
    l.resident = resident;
    return l;
}

look with_processes(look l, long long n) {
    l.processes = n;
    return l;
}

// What a look comes to: it goes on (looked at again `after` seconds on),
// or ends; and the wall clock's bound then.
struct outcome_of_look {
    bool ends;
    run_result::end how;
    bool too_busy;
    double after, bound;
    long long memory;  // over_memory: the figure past the bound
};

outcome_of_look goes_on(double after, double bound = 10) {
    return {false, run_result::end::exited, false, after, bound, 0};
}
outcome_of_look ends(run_result::end how, double bound = 10, long long memory = 0) {
    return {true, how, false, 0, bound, memory};
}
outcome_of_look too_busy(double bound) { return {true, run_result::end::waited, true, 0, bound, 0}; }

TEST(RunEnd, EachWayARunEndsAndTheEdgesOfEachBound) {
    using end = run_result::end;
    run_limits limits;  // 10 s of wall time, 300 at the most
    limits.memory = 64 * mb;
    limits.processes = 256;
    const look late_past_all = with_processes(with_memory(on_linux(10, 2, 0), 100 * mb, 100 * mb), 999);
    const struct {
        const char* what;
        look_pace pace;
        double cpu;               // seconds of processor time it may have
        std::vector<look> looks;  // all but the last go on
        outcome_of_look then;
    } rows[] = {
        // Processor time.
        {"just inside the processor time", linux_pace, 2, {on_linux(1, 1.995)}, goes_on(0.005)},
        {"exactly at the processor time", linux_pace, 2, {on_linux(1, 2)}, ends(end::timed_out)},
        {"past it on Windows", windows_pace, 2, {on_windows(1, 2.5)}, ends(end::timed_out)},
        {"processor time first, whatever else is past", linux_pace, 2, {late_past_all}, ends(end::timed_out)},
        // Memory: a process's, and all together four times that.
        {"a process exactly at the memory",
         linux_pace,
         2,
         {with_memory(on_linux(1, 0), 64 * mb, 64 * mb)},
         goes_on(0.02)},
        {"a process a byte past it",
         linux_pace,
         2,
         {with_memory(on_linux(1, 0), 64 * mb + 1, 64 * mb + 1)},
         ends(end::over_memory, 10, 64 * mb + 1)},
        {"all together exactly four times it",
         linux_pace,
         2,
         {with_memory(on_linux(1, 0), 60 * mb, 256 * mb)},
         goes_on(0.02)},
        {"all together a byte past",
         linux_pace,
         2,
         {with_memory(on_linux(1, 0), 60 * mb, 256 * mb + 1)},
         ends(end::over_memory, 10, 256 * mb + 1)},
        {"memory before processes",
         linux_pace,
         2,
         {with_processes(with_memory(on_linux(1, 0), 65 * mb, 65 * mb), 999)},
         ends(end::over_memory, 10, 65 * mb)},
        {"memory not known (Windows)",
         windows_pace,
         2,
         {with_memory(on_windows(1, 0), 999 * mb, 999 * mb)},
         goes_on(0.05)},
        // Processes.
        {"exactly the processes it may have", linux_pace, 2, {with_processes(on_linux(1, 0), 256)}, goes_on(0.02)},
        {"one more", linux_pace, 2, {with_processes(on_linux(1, 0), 257)}, ends(end::too_many)},
        // The wall clock, the time scheduled known (Linux).
        {"waiting, just before the bound", linux_pace, 2, {on_linux(9.999, 0, 0)}, goes_on(0.02)},
        {"waiting, exactly at the bound", linux_pace, 2, {on_linux(10, 0.1, 4.99)}, ends(end::waited)},
        {"scheduled half the time: held back", linux_pace, 2, {on_linux(10, 0.1, 5)}, goes_on(0.02, 20)},
        {"scheduled little but busy: held back", linux_pace, 2, {on_linux(10, 0.1, 1, true)}, goes_on(0.02, 20)},
        {"held back, then waits", linux_pace, 2, {on_linux(10, 0.1, 9), on_linux(20, 0.2, 9.9)}, ends(end::waited, 20)},
        {"a late look that waits", linux_pace, 2, {on_linux(37, 0.1, 1)}, ends(end::waited)},
        {"a late look held back: the next bound from it", linux_pace, 2, {on_linux(37, 0.1, 30)}, goes_on(0.02, 47)},
        {"a busy machine holds it to the most wall time",
         linux_pace,
         2,
         {on_linux(10, 1, 10), on_linux(100, 1.5, 100), on_linux(200, 1.6, 200), on_linux(290, 1.7, 290),
          on_linux(300, 1.8, 300)},
         too_busy(300)},
        {"at the most, one that waits waited: no trouble",
         linux_pace,
         2,
         {on_linux(10, 1, 10), on_linux(300, 1, 100)},
         ends(end::waited, 20)},
        {"just before the most: another while",
         linux_pace,
         2,
         {on_linux(10, 1, 10), on_linux(299.9, 1.5, 299)},
         goes_on(0.02, 309.9)},
        // The wall clock, the time scheduled not known (Windows).
        {"used under a tenth: waited", windows_pace, 2, {on_windows(10, 0.99)}, ends(end::waited)},
        {"used exactly a tenth: held back", windows_pace, 2, {on_windows(10, 1)}, goes_on(0.05, 20)},
        {"held back to the most: waited, not trouble",
         windows_pace,
         100,
         {on_windows(10, 5), on_windows(300, 40)},
         ends(end::waited, 20)},
        // When the next look comes: half the processor time left, within the pace.
        {"half the time left", linux_pace, 2, {on_linux(1, 1.96875)}, goes_on(0.015625)},
        {"little time used: the pace's most", linux_pace, 2, {on_linux(1, 0.5)}, goes_on(0.02)},
        {"Windows' pace whatever is left", windows_pace, 2, {on_windows(1, 1.99)}, goes_on(0.05)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        run_limits l = limits;
        l.cpu = row.cpu;
        run_end e(l, row.pace);
        next_step s;
        for (std::size_t k = 0; k < row.looks.size(); ++k) {
            s = e.decide(row.looks[k]);
            if (k + 1 < row.looks.size()) {
                ASSERT_FALSE(s.ends) << "look " << k;
            }
        }
        const outcome_of_look& then = row.then;
        EXPECT_EQ(s.ends, then.ends);
        EXPECT_EQ(s.how, then.how);
        EXPECT_EQ(s.too_busy, then.too_busy);
        EXPECT_DOUBLE_EQ(e.bound(), then.bound);
        EXPECT_EQ(s.memory, then.memory);
        if (!then.ends) {
            EXPECT_DOUBLE_EQ(s.after, then.after);
            EXPECT_DOUBLE_EQ(e.next_look(), row.looks.back().wall + then.after);
        }
    }
}

TEST(RunEnd, TheFirstLookAndTheFolderFull) {
    run_limits quick;
    quick.cpu = 0.004;
    EXPECT_DOUBLE_EQ(run_end(run_limits{}, linux_pace).next_look(), 0.02);
    EXPECT_DOUBLE_EQ(run_end(quick, linux_pace).next_look(), 0.005);
    EXPECT_DOUBLE_EQ(run_end(quick, windows_pace).next_look(), 0.05);
    EXPECT_FALSE(folder_full(-1));  // not known
    EXPECT_TRUE(folder_full(0));
    EXPECT_TRUE(folder_full((64 << 10) - 1));
    EXPECT_FALSE(folder_full(64 << 10));
}

}  // namespace
}  // namespace quibbet::stress
