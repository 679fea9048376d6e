// Error reporting and output completion shared by the programs.
//
// Every failure is one line on standard error, "program: file: what is
// wrong", and exit status 1. Success prints nothing there. Nothing here
// allocates, so a program that has run out of memory can still report.
#pragma once

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "common/message.hpp"

namespace quibbet {

// Prints "program: file: what" on standard error in one write; returns 1.
int fail(const char* program, const char* file, const char* what);
inline int fail(const char* program, const char* file, const message& what) {
    return fail(program, file, what.c_str());
}

// The system's text for an error number.
const char* reason(int err);

// Runs a program's body and returns its status. An exception that escapes
// it (memory exhausted, say) becomes the usual one line, about `file` as it
// stands then (the file the program was working on), and status 1, instead
// of ending the program by std::terminate.
//
// A program built without exceptions (-fno-exceptions: the fast solver,
// whose body throws nothing) runs the body as it is.
template <class Body>
int guarded(const char* program, const char* const& file, Body&& body) {
#if defined(__GNUC__) && !defined(__cpp_exceptions)
    static_cast<void>(program);
    static_cast<void>(file);
    return body();
#else
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return fail(program, file, reason(ENOMEM));
    } catch (const std::exception& e) {
        return fail(program, file, e.what());
    } catch (...) {
        return fail(program, file, "unexpected failure");
    }
#endif
}

// Flushes `out` and reports whether every write to it succeeded. Returns 0,
// or the error number of the failure (EIO when the stream failed earlier
// without one).
int finish(std::FILE* out);

// The error number behind a failed read on `in`: errno when the stream's
// error flag is set, 0 when the stream only reached its end.
int read_error(std::FILE* in);

// The error number behind a failed fopen of `name`, taken from errno. A
// folder is reported as one (EISDIR) where the system says only EACCES, as
// Windows does; on Linux a folder opens for reading, and the first read
// fails with EISDIR (read_error).
int open_error(const char* name);

}  // namespace quibbet
