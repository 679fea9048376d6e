// Stopping: what the user's stop (Ctrl-C, SIGTERM, SIGHUP; on Windows the
// console's events) does. Every wait for a solver watches for it; the runs
// end, the work folder goes, and the program ends as the stop would have
// ended it. One file a system: system/linux/stops.cpp, system/windows/stops.cpp.
#pragma once

namespace quibbet::stress {

// From here on SIGINT, SIGTERM and SIGHUP no longer end the program at
// once: stop_signal() says which one has arrived (0: none yet), without
// waiting, and every wait for a solver watches for them. A closed reader
// and a file-size limit become ordinary write errors. Call once, first.
void watch_stops();
int stop_signal();

// Readable when a stop signal arrives (Linux; in the main process also
// when a job ends, as SIGCHLD); -1 where there is none.
int stop_descriptor();

// Ends this program by `sig`, as the signal itself would have.
[[noreturn]] void end_by(int sig);

// A solver started, as process `pid`: a stop it sends is no stop, even
// once it has ended (Linux, where solvers are not in namespaces of their
// own; the last few thousand are kept).
void note_solver(int pid);

// This process, just started as a job (jobs.hpp): its stops come from the
// main process alone, through what it shares with the jobs (Linux).
void enter_job();

}  // namespace quibbet::stress
