// A run of quibbet_stress as it was set up: its options, the programs it
// found, the bounds of its runs, and its clock; and its setting up from the
// command line and the machine (setup.cpp).
#pragma once

#include <chrono>
#include <string>

#include "stress/case/score_file.hpp"
#include "stress/check/checker.hpp"
#include "stress/setup/options.hpp"
#include "stress/system/machine.hpp"

namespace quibbet::stress {

// This program's name, as its messages begin.
inline constexpr char program[] = "quibbet_stress";

// The resident memory a run may have where --memory is not given, in MiB,
// unless the jobs need it lower to fit in the machine's memory.
inline constexpr long long default_memory_mib = 256;

// A run as it was set up: the options and the programs found.
struct setup {
    options o;
    std::string fast, reference;  // absolute paths (the reference: the brute-force solver, or with --large
                                  // a fast one)
    std::string self;             // this program, as a command that runs as printed
    std::string gen;              // --gen: the generator's absolute path (empty: files are drawn)
    long long memory = 0;         // bytes a run may have resident
    long long folder_bytes = 0;   // bytes a run's folder may hold in all, where it is a sandbox's
    long long stack = 0;          // bytes of stack a solver's main thread may have (-1: no limit; 0: not
                                  // known)
    int jobs = 1;                 // runs side by side
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // Whether --seconds has run out.
    bool time_up() const {
        return o.seconds > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= o.seconds;
    }

    // The two solvers as they run, and a checker of them in `home`.
    solver fast_solver_of() const { return fast_solver(fast); }
    solver reference_of() const { return o.large ? reference_solver(reference) : brute_solver(reference); }
    checker checker_in(const folder& home) const {
        return checker(fast_solver_of(), reference_of(), home, o.timeout, o.large ? o.slow : 0, memory, folder_bytes);
    }
    // A drawn case, and the least turns a shrink may leave.
    score_file draw_case(long long k) const;
    int least_turns() const { return o.large ? 0 : turns; }
};

// The programs the options name, found into s (and this one, for the
// replay lines): an empty string, or the line that says which one cannot
// be run and why.
std::string find_programs(setup& s);

// The seed, where none is given: from the clock and the system's source of
// randomness.
void choose_seed(options& o);

// The bounds of the runs set into s from its options, the machine, and
// `input`, the bytes of the largest file a run is given: the jobs, the
// memory a run may have, its folder's bytes, the stack. Where the jobs asked do not fit in the machine's memory,
// fewer, said on standard error. Throws trouble for a file-size limit in
// force below what a run may write (a run's verdict would be false).
void bound_runs(setup& s, long long input);

// The jobs, the memory and folder bytes of a run, and the stack, set into s
// from its options, `m`, and `input` (as bound_runs): the line to say at
// the start when fewer jobs fit than were asked, or an empty string.
std::string bounds_on(setup& s, const machine& m, long long input);

}  // namespace quibbet::stress
