// Finding the program a name names, and the program running: the search
// is the same everywhere (find_program.cpp), over the pieces each system
// gives (system/linux/find_program.cpp, system/windows/find_program.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace quibbet::stress {

// The absolute path of the program `name` names: a path (made absolute),
// or a name looked up in the search path, each also with program_suffix.
// Empty, with `why` set, when there is none that can be run; `why` then
// says what people who get it wrong once meant (a command with arguments,
// a program here named without "./").
std::string find_program(const std::string& name, std::string& why);

// What to do about `program`, which exec refused with `err`: " (...)" or
// empty. A script's #! line that names no interpreter here, a file that
// is no program and has no #! line, a file system mounted noexec.
std::string exec_hint(const std::string& program, int err);

// What find_program needs of each system: the characters that make a name
// a path, the separator of the search path, the search path itself, and
// whether a file is a program this user may run (why not, when it is not).
extern const char* const name_separators;
extern const char path_list_separator;
std::string search_path();
bool runnable(const std::filesystem::path& p, std::string& why);

// The folder of the running program, with its separator at the end.
std::string own_folder();

// The file name suffix of programs here ("" or ".exe").
extern const char* const program_suffix;

}  // namespace quibbet::stress
