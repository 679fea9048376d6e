// What the processes a run left running have used so far: processor time,
// and time scheduled (on a processor or waiting for one). One file a
// system: system/linux/use.cpp (from /proc).
#pragma once

namespace quibbet::stress {

struct tree_use {
    // Processor time (user and system), in seconds, of every descendant of
    // this process still there (running, or ended and not yet waited for),
    // with what each has waited for of its own children.
    double processor = 0;
    // Time on a processor and time waiting for one, in seconds, summed the
    // same way: what a process that is held back by a busy machine has
    // much of, and one that sleeps or waits for input little.
    double scheduled = 0;
    // Whether the kernel keeps that account for every thread seen
    // (schedstat); where it does not, `scheduled` counts processor time.
    bool scheduled_known = false;
    // Whether one of their threads is running, ready to run, or held in
    // the kernel (which a machine busy past its limits holds processes in,
    // even as they end): none of which is waiting for something.
    bool busy = false;
    // Their resident memory, in bytes: all together (where they share
    // pages, counted in each), and the largest one's; how many they are.
    long long resident = 0;
    long long largest = 0;
    long long processes = 0;  // its processes and their threads, each one
};

// Over the descendants of this process: the processes a run started and
// those that left their group, whose subreaper this process is. Only
// their processor time, unless `threads`: then each thread's account too.
tree_use use_of_children(bool threads);

// Whether a child of this process other than `solver` is running (not
// ended): a process a solver that has ended left behind, as every orphan
// of its comes back here.
bool others_running(int solver);

}  // namespace quibbet::stress
