// Running a solver on Windows: CreateProcess inside a job object, which a
// timeout ends as a whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "stress/run.hpp"

namespace quibbet::stress {

const char* const program_suffix = ".exe";

namespace {

// The TRUE in the security attributes makes the handle inheritable, without which the child could
// not use it as a standard stream. Opening for writing empties a file left by an earlier run.
HANDLE open_for_child(const std::string& name, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileA(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string last_error() { return "system error " + std::to_string(::GetLastError()); }

}  // namespace

run_result run_in(const std::string& program, const std::string& folder, const std::string& out_file,
                  const std::string& err_file, double timeout) {
    run_result r;
    HANDLE in = open_for_child("NUL", false);
    HANDLE out = open_for_child(out_file, true);
    HANDLE err = open_for_child(err_file, true);
    HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
    // Closing the last handle to the job ends whatever is still in it, so nothing outlives this
    // program. The second flag makes a crash end the process at once instead of stopping at an
    // error dialog until the timeout.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (job) ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // The quotes keep a path with spaces together as one argument. The string is a local copy
    // because CreateProcess takes the command line as a writable buffer.
    std::string command = "\"" + program + "\"";
    // Started suspended, so that it is in the job before its first instruction runs; a process it
    // started earlier than that would be outside the job.
    const BOOL made = ::CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, TRUE,
                                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.c_str(), &si, &pi);
    // The child holds its own inherited copies, so these are closed whether or not it started.
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!made) {
        r.how = run_result::end::not_started;
        r.error = last_error();
        if (job) ::CloseHandle(job);
        return r;
    }
    if (job) ::AssignProcessToJobObject(job, pi.hProcess);
    ::ResumeThread(pi.hThread);
    // Fractions of a second count: 2.5 becomes 2500 milliseconds.
    const DWORD ms = static_cast<DWORD>(timeout * 1000.0);
    if (::WaitForSingleObject(pi.hProcess, ms) == WAIT_TIMEOUT) {
        // The job ends the whole tree; the direct call also covers the case where no job could be
        // made. Termination is asynchronous, hence the wait until the process is really gone.
        r.how = run_result::end::timed_out;
        if (job) ::TerminateJobObject(job, 1);
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
    } else {
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        // An exception that ended the program shows as its NTSTATUS code.
        if (code >= 0xC0000000u) {
            // The code turns negative as an int (0xC0000005 becomes -1073741819); signal_name()
            // casts it back to unsigned before comparing.
            r.how = run_result::end::signalled;
            r.code = static_cast<int>(code);
        } else {
            r.code = static_cast<int>(code);
        }
        // The program ended by itself, but processes it started may still be running in the job.
        if (job) ::TerminateJobObject(job, 1);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    if (job) ::CloseHandle(job);
    return r;
}

const char* const name_separators = "/\\";
const char path_list_separator = ';';

// The working folder first, as Windows looks for programs.
std::string search_path() {
    const char* path = std::getenv("PATH");
    return std::string(".;") + (path ? path : "");
}

bool runnable(const std::filesystem::path& p, std::string& why) {
    std::error_code ec;
    // Being a regular file is enough here; no execute permission is asked for.
    if (std::filesystem::is_regular_file(p, ec)) return true;
    why = std::filesystem::exists(p, ec) ? "not a regular file" : "No such file or directory";
    return false;
}

std::string own_folder() {
    char buf[MAX_PATH * 4];
    const DWORD len = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
    // A result equal to the buffer size means the path was cut short, so it is treated like a
    // failure and the working folder is named instead.
    if (len == 0 || len == sizeof buf) return ".\\";
    std::string self(buf, len);
    return self.substr(0, self.find_last_of("/\\") + 1);
}

void stop_signals_blocked() {}

int wait_for_stop(int ms) {
    ::Sleep(static_cast<DWORD>(ms));
    return 0;
}

void end_all_runs() {}

// Ends at once, without destructors or exit handlers, with the status shells use for a signal: 2
// gives 130.
void end_by(int sig) { std::_Exit(128 + sig); }

std::string signal_name(int code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    switch (static_cast<unsigned>(code)) {
        case 0xC0000005u: return std::string("access violation (") + hex + ")";
        case 0xC00000FDu: return std::string("stack overflow (") + hex + ")";
        case 0xC0000409u: return std::string("abort (") + hex + ")";
        default: return std::string("exception ") + hex;
    }
}

}  // namespace quibbet::stress
