// The ways a check ends other than with a verdict on the solver.
//
//   trouble   a fault of quibbet_stress or of the system it runs on: a
//             folder or file it cannot make, write, read or remove, a
//             process it cannot start, descriptors or memory running out.
//             Status 2, with the system's reason; never a finding.
//   unusable  a solver that cannot be run as it was given (not a program,
//             no such interpreter): status 2, with what to do.
//   stopped   a stop signal (SIGINT, SIGTERM, SIGHUP) arrived: every
//             process is ended and the program ends by that signal.
#pragma once

#include <stdexcept>
#include <string>

namespace quibbet::stress {

struct trouble : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct unusable : std::runtime_error {
    explicit unusable(const std::string& what, int error = 0) : std::runtime_error(what), err(error) {}
    int err;  // exec's errno, where that was it
};

struct stopped {
    int sig;
};

// "what: the system's reason for err".
[[noreturn]] void fail(const std::string& what, int err);

}  // namespace quibbet::stress
