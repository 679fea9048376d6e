// A finding on its way from the search to the report: where it was
// found, what each check of it saw, and what shrinking kept.
#pragma once

#include <string>

#include "stress/case/score_file.hpp"
#include "stress/check/verdict.hpp"
#include "stress/finding/repeat.hpp"

namespace quibbet::stress {

// Where a finding's file came from.
enum class origin {
    drawn,  // a case of the search
    trial,  // the trial file, on which both solvers run first
    saved,  // the save folder's, from an earlier run, which still shows it
    given,  // --file
};

struct finding {
    origin from = origin::drawn;
    long long case_no = 0;  // drawn: its case
    std::string source;     // not drawn: which file, as the report names it
    score_file drawn;       // as drawn (or given)
    verdict first;          // what the search saw
    score_file kept;        // after shrinking
    verdict v;              // the kept file's own check
    long long tries = 0;    // the shrink's candidates
    bool shrunk = false;
    bool cut_short = false;   // --seconds ran out while shrinking
    bool kept_drawn = false;  // about time: the shrunk file did not hold once settled, so the file as drawn is kept
    repeated repeat;          // two runs of one file that differ: it does not do the same every time
    std::string layout_note;  // what the layout has to do with it, when it has
    std::string why;          // the kept file turn by turn (explain.hpp)
    std::string saved_in;     // the folder it is kept in (save.hpp), once saved; saved: the one it came from
    // About time: --seconds ran out before it was settled by as many checks
    // as it should be (each check made showed it); before the shrunk file was
    // settled (so the file as drawn is kept).
    bool settled_short = false, smaller_unsettled = false;
};

}  // namespace quibbet::stress
