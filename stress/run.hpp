// Running a solver as a process, and the files and folders around it. One
// file a system: run_posix.cpp, run_windows.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace quibbet::stress {

struct run_result {
    enum class end { exited, signalled, timed_out, not_started } how = end::exited;
    int code = 0;       // the exit status, or the signal that ended it
    std::string error;  // not_started: why
};

// Runs `program` (an absolute path) with no arguments in `folder`, standard
// input from the null device, standard output into `out_file` and standard
// error into `err_file`. After `timeout` seconds it is ended, with every
// process it started; so is anything it left running when it ends.
run_result run_in(const std::string& program, const std::string& folder, const std::string& out_file,
                  const std::string& err_file, double timeout);

// The absolute path of the program `name` names: a path (made absolute),
// or a name looked up in the search path, each also with program_suffix.
// Empty, with `why` set, when there is none that can be run.
// (find_program.cpp, the same everywhere, over the system's pieces below.)
std::string find_program(const std::string& name, std::string& why);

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

// Stopping: stop_signals_blocked() holds SIGINT, SIGTERM and SIGHUP back in
// this thread and every thread it starts from then on (the programs run
// get them back); wait_for_stop(ms) waits that long for one of them and
// returns it, or 0; end_all_runs() ends every program running now, with
// everything it started; end_by(sig) ends this program by that signal, as
// the signal itself would have. Where the system has no such signals
// (Windows, whose job objects end the programs with this one) they do
// nothing but wait.
void stop_signals_blocked();
int wait_for_stop(int ms);
void end_all_runs();
[[noreturn]] void end_by(int sig);

// The name of a signal ("SIGSEGV"), or its number.
std::string signal_name(int sig);

}  // namespace quibbet::stress
