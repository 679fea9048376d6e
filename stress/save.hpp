// The save folder: a finding's files kept where a later run and the user
// find them.
#pragma once

#include <string>

#include "stress/finding.hpp"
#include "stress/setup.hpp"

namespace quibbet::stress {

// Writes the kept file, both lists, the drawn file and the report into the
// save folder, each replacing an earlier one (a link there is replaced,
// never followed). Throws trouble when it cannot.
void save(const setup& s, const finding& f, const std::string& text);

// Throws user_error when the save folder cannot be made or written, before
// anything is run.
void check_save_folder(const std::string& dir);

}  // namespace quibbet::stress
