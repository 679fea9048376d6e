// One comparison: a score file given to both solvers, each in a fresh empty
// working folder, and what came of it.
#pragma once

#include <string>

#include "stress/run.hpp"
#include "stress/score_file.hpp"

namespace quibbet::stress {

// What a file shows about the solver under test.
struct verdict {
    enum class kind {
        none,       // both exit 0 with byte-identical count lists
        differ,     // the lists differ
        status,     // the fast solver exits with a non-zero status (code)
        signal,     // it is ended by a signal (code)
        no_output,  // it exits 0 but writes no 7.out
        timeout,    // it runs past the timeout
        reference,  // the brute-force solver itself fails (not a finding)
    } what = kind::none;
    int code = 0;
    std::string expected;       // the brute-force solver's list
    std::string actual;         // the fast solver's list, when it wrote one
    bool wrote = false;         // the fast solver wrote 7.out
    std::string fast_errors;    // its standard error
    std::string brute_problem;  // reference: what went wrong

    // The same kind of finding: what it is, and the status or signal.
    bool same_kind(const verdict& o) const { return what == o.what && code == o.code; }
    bool finding() const { return what != kind::none && what != kind::reference; }
};

// "the count lists differ", "the fast solver exits with status 3", ...
std::string describe(const verdict& v, double timeout);

class checker {
public:
    // The two programs (absolute paths) and a folder of this checker's own.
    checker(std::string fast, std::string brute, std::string folder, double timeout);
    verdict check(const score_file& f);

private:
    std::string fast_, brute_, folder_;
    double timeout_;
};

// Writes `text` into `name`; false when that fails.
bool write_file(const std::string& name, const std::string& text);
// The whole of `name`; false when it cannot be read.
bool read_file(const std::string& name, std::string& text);

}  // namespace quibbet::stress
