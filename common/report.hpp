// Error reporting and output completion shared by the three programs.
//
// Every failure is one line on standard error, "program: file: what is
// wrong", and exit status 1. Success prints nothing there.
#pragma once

#include <cstdio>
#include <string>

namespace quibbet {

// Prints "program: file: what" on standard error; returns 1.
int fail(const char* program, const char* file, const std::string& what);

// The system's text for an error number.
std::string reason(int err);

// Flushes `out` and reports whether every write to it succeeded. Returns 0,
// or the error number of the failure (EIO when the stream failed earlier
// without one).
int finish(std::FILE* out);

// The error number behind a failed read on `in`: errno when the stream's
// error flag is set, 0 when the stream only reached its end.
int read_error(std::FILE* in);

// The error number behind a failed fopen of `name`, taken from errno: a
// folder is reported as one (EISDIR) where the system says only EACCES.
int open_error(const char* name);

}  // namespace quibbet
