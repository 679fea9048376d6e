// A finding from the search to the report: checked again, settled (one
// about time must hold when checked again alone), shrunk, repeated (does
// the solver do the same every time?), explained turn by turn, saved and
// worded. main.cpp runs it on the trial file's finding, the save folder's,
// the given file and the search's.
#pragma once

#include <string>

#include "stress/check/checks.hpp"
#include "stress/finding/finding.hpp"
#include "stress/setup/setup.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

// What came of a finding once it was settled; `unsettled`: one about time
// that --seconds ran out on before it could be settled.
enum class settled { reported, no_finding, not_held, unsettled };

// The finding `f`: checked again here (a given file: checked here first),
// settled, shrunk, repeated, reported and saved, with a checker of s's
// solvers in a folder "check" made in `work`. `text` gets what goes on
// standard output at the end; `status` is set when it is reported (1, or
// 2 for a fault of the reference or a save that failed). Once --seconds
// has run out, it runs only what the report cannot do without: a
// finding's one check again, none of one about time (unsettled), no
// shrink, no repeat, no turn alone.
settled handle(const setup& s, const folder& work, finding& f, std::string& text, int& status);

// The same with the check `c`, of the solvers s names: a checker made by
// the caller, or a test's own.
settled handle(const setup& s, checks& c, finding& f, std::string& text, int& status);

// The 7.in of the kept finding in the folder `in` (save.hpp), checked:
// true (f's file, first verdict and folder set) when it still shows its
// finding; else `said` says that it no longer does, or why it cannot tell.
bool saved_finding(const setup& s, const folder& work, const std::string& in, finding& f, std::string& said);

}  // namespace quibbet::stress
