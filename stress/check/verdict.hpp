// What a check shows: each run's outcome as a finding or none, the
// verdict of the two runs together, the bounds a run is held to, and the
// words for each. Nothing here runs anything.
#pragma once

#include <string>

#include "stress/check/solver.hpp"
#include "stress/system/folder.hpp"
#include "stress/system/run.hpp"

namespace quibbet::stress {

// What a file shows about the solver under test.
struct verdict {
    enum class kind {
        none,        // both exit 0 with byte-identical count lists
        differ,      // the lists differ
        status,      // the fast solver exits with a non-zero status (code)
        signal,      // it is ended by a signal (code)
        no_output,   // it exits 0 but writes no 7.out
        timeout,     // it runs past the timeout (processor time)
        waits,       // it waits for something (sleeps, or reads what never comes) past the wall clock's bound
        bad_output,  // its 7.out is not a regular file (code: what it is)
        too_much,    // it writes more than it may (code: where; bound)
        slow,        // it takes more than the factor times the reference
        memory,      // it has more memory resident than it may (bound: what it may; peak: what it had)
        processes,   // it has more processes at once than it may (bound)
        reference,   // the reference itself fails (not a finding)
    } what = kind::none;
    int code = 0;
    std::string expected;         // the reference's list
    std::string actual;           // the fast solver's list, when it wrote one
    bool wrote = false;           // the fast solver wrote its list (a regular file)
    std::string output_start;     // too_much in its 7.out: the first bytes of it
    bool left_running = false;    // it ended with a process of its own still running (ended then)
    std::string fast_ended;       // how its run ended, in describe(outcome)'s words; "" when it wrote its list
    std::string fast_errors;      // the first bytes of its standard error
    std::string fast_errors_end;  // its last bytes, where it wrote more than those
    long long fast_errors_size = 0;
    std::string fast_output;  // the first bytes of its standard output
    long long fast_output_size = 0;
    long long bound = 0;      // too_much: the bytes it may write there
    double fast_seconds = 0;  // processor time of each
    double reference_seconds = 0;
    long long reference_memory = 0;  // its peak resident memory, in bytes
    double fast_wall = 0;            // the fast solver's wall time
    long long fast_memory = 0;       // its peak resident memory, in bytes
    std::string brute_problem;       // reference: what went wrong

    // The same kind of finding: what it is, and the status or signal.
    bool same_kind(const verdict& o) const { return what == o.what && code == o.code; }
    bool finding() const { return what != kind::none && what != kind::reference; }
    // A finding about time, which must hold once settled (settle.hpp).
    bool timing() const { return what == kind::timeout || what == kind::slow || what == kind::waits; }

    // The bytes of the largest score file a run is given, laid out in any
    // way drawn; what a run's folder must have room for then.
    static long long most_input(long long scores);
    static long long folder_room(long long input);
};

// The wall clock's bound of a run, for a timeout of processor time: a few
// times that, and seconds at least.
double wall_bound(double timeout);

// The codes of bad_output and too_much.
enum where : int {
    at_link = 1,
    at_folder,
    at_other,
    in_output_file,
    in_standard_output,
    in_standard_error,
    in_a_file,
    in_its_folder,  // all its files together
};

// Amounts in words: "301 MiB"; "1.08 s", "4.3 ms".
std::string mib(long long bytes);
std::string took(double seconds);

// "the count lists differ", "the fast solver exits with status 3", ...
// (`reference`: the reference's name, "quibbet" or "the brute-force solver")
std::string describe(const verdict& v, double timeout);

// The largest count list of n positions (n counts of at most 11
// characters, each with its space), with room for a line end.
long long list_bound(int n);
long long largest_file(const std::string& input);
long long largest_file_of(long long input);  // the same, of an input of that many bytes

// What one run of a solver gave: how it ended, its list, and the finding
// that is (kind::none when it exited 0 with a list within its bound).
struct outcome {
    run_result run;
    found_file list;
    verdict::kind what = verdict::kind::none;
    int code = 0;
    long long bound = 0;
};

// The reference by its part: "the brute-force solver"; with --large (a
// reference that writes 7.out), which program it is: "the reference of
// --large, '/usr/bin/quibbet',".
std::string reference_name(const solver& reference);

// "exits with status 3", "is ended by SIGSEGV", "writes no 7.out", ...
std::string describe(const outcome& o, const solver& s, double timeout);

// What a run of `s` is, its run and list as they are in `o` (a solver
// that prints its list: the list is taken from its standard output here),
// under `limits`, for a list of at most `bound` bytes (past it, printed
// or written, it is too big) and a folder of `folder_bytes`. A run that wrote too much first, whatever it did then;
// then memory, processes, processor time, waiting, a signal, a status;
// then what its list is.
void classify(outcome& o, const solver& s, const run_limits& limits, long long bound, long long folder_bytes);

// The verdict of the fast solver's outcome `o` beside the reference's `b`
// (`timeout`: the runs' bound, for the words): the reference's failure
// first, then the fast solver's, then whether the lists differ; with
// `slow` (a factor above 1), a fast solver that takes more processor time
// than `slow` times the reference's, and half a second at least (both
// times `margin`), is slow.
verdict compare(const outcome& b, const solver& reference, const outcome& o, const solver& fast, double timeout,
                double slow, double margin);

}  // namespace quibbet::stress
