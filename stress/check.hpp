// One comparison: a score file given to the solver under test and to the
// reference, each in a new, empty folder of its own, and what came of it.
#pragma once

#include <string>

#include "stress/folder.hpp"
#include "stress/run.hpp"
#include "stress/score_file.hpp"

namespace quibbet::stress {

// How a solver is run: its program (an absolute path), the name its score
// file gets, and where its list is: a file it writes there, or (empty)
// its standard output.
struct solver {
    std::string program;
    std::string input;
    std::string output;
    std::string role;  // "fast solver", "brute-force solver", "reference"
};
solver fast_solver(std::string program);       // 7.in, 7.out
solver brute_solver(std::string program);      // 1.in, standard output
solver reference_solver(std::string program);  // a fast solver as the reference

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
    std::string expected;     // the reference's list
    std::string actual;       // the fast solver's list, when it wrote one
    bool wrote = false;       // the fast solver wrote its list (a regular file)
    std::string fast_ended;   // how its run ended, in describe(outcome)'s words; "" when it wrote its list
    std::string fast_errors;  // the first bytes of its standard error
    std::string fast_output;  // the first bytes of its standard output
    long long fast_output_size = 0;
    long long bound = 0;      // too_much: the bytes it may write there
    double fast_seconds = 0;  // processor time of each
    double reference_seconds = 0;
    double fast_wall = 0;       // the fast solver's wall time
    long long fast_memory = 0;  // its peak resident memory, in bytes
    std::string brute_problem;  // reference: what went wrong

    // The same kind of finding: what it is, and the status or signal.
    bool same_kind(const verdict& o) const { return what == o.what && code == o.code; }
    bool finding() const { return what != kind::none && what != kind::reference; }
    // A finding about time, which a second run alone must confirm.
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

// "exits with status 3", "is ended by SIGSEGV", "writes no 7.out", ...
std::string describe(const outcome& o, const solver& s, double timeout);

class checker {
public:
    // The solver under test, the reference, and a folder of this checker's
    // own to make their folders in, which stays empty between runs. With
    // `slow` (a factor above 1), a run that takes more processor time than
    // that times the reference's (and half a second at least) is a finding.
    // `memory`: the resident memory a run may have (0: no bound); `bytes`:
    // what a run's folder may hold in all, where solvers run in a sandbox.
    checker(solver fast, solver reference, const folder& home, double timeout, double slow = 0, long long memory = 0,
            long long bytes = 8 << 20);

    verdict check(const score_file& f);

    // One run of `s` on `f`, as it ran; `varied`: in a slightly different
    // environment (run_limits).
    outcome run(const solver& s, const score_file& f, bool varied = false);

    // From here on a finding about time needs `margin` times the bounds
    // (1: the bounds as given): what a shrink keeps is clearly beyond them.
    void set_margin(double margin) { margin_ = margin; }

    const solver& fast() const { return fast_; }
    const solver& reference() const { return reference_; }
    double timeout() const { return timeout_; }

private:
    solver fast_, reference_;
    double timeout_, slow_, margin_ = 1;
    long long memory_, bytes_;
    runner runner_;
    const folder& home_;  // runner_'s
    long long runs_ = 0;
};

}  // namespace quibbet::stress
