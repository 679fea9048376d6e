// One comparison: a score file given to both solvers, each in a new, empty
// folder of its own, and what came of it.
#pragma once

#include <string>

#include "stress/folder.hpp"
#include "stress/run.hpp"
#include "stress/score_file.hpp"

namespace quibbet::stress {

// What a file shows about the solver under test.
struct verdict {
    enum class kind {
        none,        // both exit 0 with byte-identical count lists
        differ,      // the lists differ
        status,      // the fast solver exits with a non-zero status (code)
        signal,      // it is ended by a signal (code)
        no_output,   // it exits 0 but writes no 7.out
        timeout,     // it runs past the timeout
        bad_output,  // its 7.out is not a regular file (code: what it is)
        too_much,    // it writes more than it may (code: where)
        reference,   // the brute-force solver itself fails (not a finding)
    } what = kind::none;
    int code = 0;
    std::string expected;       // the brute-force solver's list
    std::string actual;         // the fast solver's list, when it wrote one
    bool wrote = false;         // the fast solver wrote 7.out (a regular file)
    std::string fast_errors;    // the first bytes of its standard error
    std::string fast_output;    // the first bytes of its standard output
    long long fast_output_size = 0;
    long long bound = 0;        // too_much: the bytes it may write there
    double fast_seconds = 0;
    std::string brute_problem;  // reference: what went wrong

    // The same kind of finding: what it is, and the status or signal.
    bool same_kind(const verdict& o) const { return what == o.what && code == o.code; }
    bool finding() const { return what != kind::none && what != kind::reference; }
};

// The codes of bad_output and too_much.
enum where : int { at_link = 1, at_folder, at_other, in_output_file, in_standard_output, in_standard_error, in_a_file };

// "the count lists differ", "the fast solver exits with status 3", ...
std::string describe(const verdict& v, double timeout);

// The largest count list of n positions (n counts of at most 11
// characters, each with its space), with room for a line end.
long long list_bound(int n);
long long largest_file(const std::string& input);

class checker {
public:
    // The two programs (absolute paths), and a folder of this checker's
    // own to make the solvers' folders in; it stays empty between checks.
    checker(std::string fast, std::string brute, const folder& home, double timeout);

    verdict check(const score_file& f);

private:
    struct outcome {
        run_result run;
        found_file list;
    };
    // One solver on `text` as `input` in a new folder; its list is `output`
    // there, or (when output is null) what it prints.
    outcome run_one(const std::string& program, const char* input, const char* output, const std::string& text,
                    long long bound);

    std::string fast_, brute_;
    const folder& home_;
    double timeout_;
    runner runner_;
    long long runs_ = 0;
};

}  // namespace quibbet::stress
