// When a run ends: from what a runner saw of it at a look, whether it
// goes on (and when to look again) or how it ends. Nothing here measures,
// waits or runs anything: each system's runner (system/linux/spawn.cpp,
// system/windows/run.cpp) takes the looks, each saying what its system
// could measure, and ends the run as it is told.
//
// At each look, in this order: processor time at or past its bound ends
// it as timed out; then resident memory past its bound (a process's, or
// four times it all together), then processes past theirs. At the wall
// clock's bound, a run that waits (for input, or sleeps) ends as waited;
// one held back by a busy machine is given another `wall` seconds, until
// a look at or past `most_wall`: then it ends too, as the machine was too
// busy to judge it. What "waits" means rests on what a look could measure:
//
//   time scheduled known (Linux)    it was scheduled (on a processor, or
//                                   waiting for one) less than half the
//                                   wall time, and no thread of it is busy
//                                   (running, ready, held in the kernel);
//                                   past most_wall, too busy: trouble
//   not known (Windows)             it used less than a tenth of the wall
//                                   time on a processor; past most_wall,
//                                   held back or not, it waited
#pragma once

#include "stress/system/run.hpp"

namespace quibbet::stress {

// What a runner saw of a run at one look. What a system cannot measure
// (or did not at this look) is marked not known, and plays no part.
struct look {
    double wall = 0;       // seconds of wall time since it started
    double processor = 0;  // seconds of processor time, all its processes together
    // Seconds on a processor or waiting for one, all its processes
    // together; and whether one of their threads is running, ready to run,
    // or held in the kernel.
    bool scheduled_known = false;
    double scheduled = 0;
    bool busy = false;
    // Resident memory in bytes: the largest process's, and all together.
    bool memory_known = false;
    long long largest = 0, resident = 0;
    // Its processes at once, each thread one.
    bool processes_known = false;
    long long processes = 0;
};

// How often a runner looks: every `most` seconds, sooner as the bound of
// processor time comes near (half the time left), `least` at the least.
// Linux's looks are a few reads of /proc, often enough that a run goes
// little past its time and takes little memory past its bound before it
// ends. Windows looks every 50 ms: a look there is for processor time and
// the wall clock alone, its memory being bounded by its job object.
struct look_pace {
    double least, most;
};
inline constexpr look_pace linux_pace{0.005, 0.02}, windows_pace{0.05, 0.05};

// What to do after a look: go on, and look again `after` seconds later;
// or end the run, as `how` says (timed_out, over_memory, too_many or
// waited). `too_busy`: it waited only as a busy machine held it back past
// most_wall, its time scheduled known, which is trouble, not a finding.
// `memory`: over_memory, the resident memory past its bound (the largest
// process's, or all together).
struct next_step {
    bool ends = false;
    run_result::end how = run_result::end::exited;
    bool too_busy = false;
    double after = 0;
    long long memory = 0;
};

// One run's end, decided look by look.
class run_end {
public:
    run_end(const run_limits& limits, look_pace pace);

    // The wall time of the next look, and the wall clock's bound, as it
    // stands (a run held back is given more), in seconds since the start.
    double next_look() const { return next_; }
    double bound() const { return bound_; }
    // A look at `wall` is at the bound: one that should measure the time
    // scheduled, where the system can.
    bool at_bound(double wall) const { return wall >= bound_; }

    next_step decide(const look& l);

private:
    double after(double processor) const;

    double cpu_, wall_;
    long long memory_, processes_;
    look_pace pace_;
    double next_, bound_, ceiling_;
};

// Whether a sandbox's folder with `room` bytes left is full: the run
// wrote all the room there is (a tmpfs leaves a little). -1: not known.
bool folder_full(long long room);

}  // namespace quibbet::stress
