// What quibbet_stress says of a finding, and the files it saves.
#pragma once

#include <chrono>
#include <string>

#include "stress/check.hpp"
#include "stress/options.hpp"
#include "stress/score_file.hpp"
#include "stress/settle.hpp"

namespace quibbet::stress {

// A run as it was set up: the options and the programs found.
struct setup {
    options o;
    std::string fast, reference;  // absolute paths (the reference: the brute-force solver, or with --large
                                  // a fast one)
    std::string self;             // this program, as a command that runs as printed
    long long memory = 0;         // bytes a run may have resident
    long long folder_bytes = 0;   // bytes a run's folder may hold in all, where it is a sandbox's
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

struct finding {
    long long case_no = 0;  // 0: the given file, or the trial file
    std::string source;     // case 0: which file, as the report names it
    score_file drawn;       // as drawn (or given)
    verdict first;          // what the search saw
    score_file kept;        // after shrinking
    verdict v;              // the kept file's own check
    long long tries = 0;    // the shrink's candidates
    bool shrunk = false;
    bool cut_short = false;     // --seconds ran out while shrinking
    bool kept_drawn = false;    // about time: the shrunk file did not hold, so the file as drawn is kept
    chance luck;                // two runs of the kept file that differ
    std::string layout_note;    // what the layout has to do with it, when it has
    std::string why;            // the kept file turn by turn (explain.hpp)
    bool saved_before = false;  // the finding saved by an earlier run, there still
};

// The report: what was found, the kept file, both lists, where it is
// saved and how to see it again (`saved`: or that it is not saved).
std::string report_text(const setup& s, const finding& f, bool saved);

// Writes the kept file, both lists, the drawn file and the report into the
// save folder, each replacing an earlier one (a link there is replaced,
// never followed). Throws trouble when it cannot.
void save(const setup& s, const finding& f, const std::string& text);

// Throws user_error when the save folder cannot be made or written, before
// anything is run.
void check_save_folder(const std::string& dir);

// A word for the shell: quoted where it needs it.
std::string quoted(const std::string& s);

}  // namespace quibbet::stress
