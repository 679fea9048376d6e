// The save folder: every finding kept, each in a numbered folder of its
// own (1, 2, ...) with its report, where a later run checks them first and
// the user finds them; and the findings as test pairs (--save-tests).
//
// A save folder an earlier version wrote (one finding's files in the
// folder itself) is read as a finding too, and never changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stress/finding/finding.hpp"
#include "stress/setup/setup.hpp"

namespace quibbet::stress {

// A finding kept in the save folder.
struct kept_finding {
    long long number = 0;  // its folder's number; 0: the save folder's own files (the earlier layout)
    std::string folder;    // the save folder's path joined with its number (or the save folder)
};

// The findings kept in `dir`, by number (the earlier layout's first): the
// folders named by a number that hold a 7.in, neither of them a link. None
// where `dir` is not there.
std::vector<kept_finding> kept_findings(const std::string& dir);

// Writes the kept file, both lists, the drawn file and the report into a
// new numbered folder of the save folder (made first under a temporary
// name, so that its files are all there once it has its number; two runs
// saving at once take two numbers). `report` gives the report for the
// folder it is saved in. A finding whose file is kept already is not kept
// again. Returns the folder; throws trouble when it cannot save.
std::string save(const setup& s, const finding& f, const std::function<std::string(const std::string&)>& report);

// Every kept finding as a pair a judge or a test runner takes, N.in (its
// score file) and N.out (the reference's list), in the folder `dir`, made
// where it is not there; each file replaces one of its name there (never
// followed, when it is a link). Returns the numbers written; throws
// trouble.
std::vector<long long> save_tests(const std::string& save_dir, const std::string& dir);

// Throws user_error when the folder `dir` of the option `option` (--save,
// --save-tests) cannot be made or written, before anything is run.
void check_save_folder(const std::string& dir, const char* option = "--save");

}  // namespace quibbet::stress
