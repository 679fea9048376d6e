// A finding from the search to the report: checked again, settled (one
// about time must hold when run again alone), shrunk, explained turn by
// turn, saved and worded. main.cpp runs it on the trial file's finding,
// the save folder's, the given file and the search's.
#pragma once

#include <string>

#include "stress/finding/finding.hpp"
#include "stress/setup/setup.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

// What came of a finding once it was run again alone; `unsettled`: one
// about time that --seconds ran out on before it could be run again alone.
enum class settled { reported, no_finding, not_held, unsettled };

// The finding `f`: checked again here (a given file: checked here first),
// shrunk, settled, reported and saved, in a folder "check" made in
// `work`. `text` gets what goes on standard output at the end; `status`
// is set when it is reported (1, or 2 for a fault of the reference or a
// save that failed). Once --seconds has run out, it runs only what the
// report cannot do without: a finding's one check again, none of one
// about time (unsettled), no shrink, no repeats, no turn alone.
settled handle(const setup& s, const folder& work, finding& f, std::string& text, int& status);

// The 7.in of the kept finding in the folder `in` (save.hpp), checked:
// true (f's file, first verdict and folder set) when it still shows its
// finding; else `said` says that it no longer does, or why it cannot tell.
bool saved_finding(const setup& s, const folder& work, const std::string& in, finding& f, std::string& said);

}  // namespace quibbet::stress
