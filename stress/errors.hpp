// The one way errors travel in quibbet_stress: as one of three exceptions,
// carried across a job's or a sandbox's bounds as a `carried` record and
// thrown again there, and turned into the program's ending in one place.
//
//   user_error  what the user gave cannot be used: a solver that cannot be
//               run as it was given (not a program, no such interpreter),
//               a save folder that cannot be written. Status 2, with what
//               to do.
//   trouble     a fault of quibbet_stress or of the system it runs on: a
//               folder or file it cannot make, write, read or remove, a
//               process it cannot start, descriptors or memory running out.
//               Status 2, with the system's reason; never a finding.
//   stopped     a stop signal (SIGINT, SIGTERM, SIGHUP) arrived: every
//               process is ended and the program ends by that signal.
//
// Any other exception (memory exhausted) is trouble.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace quibbet::stress {

struct user_error : std::runtime_error {
    explicit user_error(const std::string& what, int error = 0) : std::runtime_error(what), err(error) {}
    int err;  // exec's errno, where that was it
};

struct trouble : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct stopped {
    int sig;
};

// Throws trouble: "what: the system's reason for err".
[[noreturn]] void throw_trouble(const std::string& what, int err);

// An error as plain data, to pass where an exception cannot go (from a
// job's process, or a sandbox's, to the one that waits for it).
struct carried {
    enum class kind : int { none, user, trouble, stop } what = kind::none;
    int code = 0;      // user: exec's errno; stop: the signal
    std::string text;  // what went wrong
};

// The exception being handled, carried (call it in a catch block).
carried carry_current();

// Throws what `c` carries (nothing for kind::none).
void rethrow(const carried& c);

// How the program ends for an error that ended its work: status 2, with
// the one line said on standard error ("program: what", and for a user's
// error where to read more), or, for a stop, the signal to end by.
struct ending {
    int status = 0;
    int sig = 0;
};
ending end_for(const carried& c, const char* program);

}  // namespace quibbet::stress
