// Running a solver on Windows: CreateProcess inside a job object, whose
// processor time is the run's, and which a timeout ends as a whole.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "stress/errors.hpp"
#include "stress/system/run.hpp"
#include "stress/system/run_end.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

HANDLE open_for_child(const std::string& name, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileA(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

[[noreturn]] void fail_last(const std::string& what) {
    throw trouble(what + ": system error " + std::to_string(::GetLastError()));
}

// The first `shown` bytes of `name`, and its size, and (`end`, when given)
// as many of its last bytes as those have not shown, up to end_bytes; then
// the file goes.
void keep_start(const std::string& name, std::size_t shown, std::string& text, long long& size,
                std::string* end = nullptr) {
    std::error_code ec;
    size = static_cast<long long>(std::filesystem::file_size(name, ec));
    if (ec) throw trouble("cannot read a solver's output: " + ec.message());
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) throw_trouble("cannot read a solver's output", errno);
    text.resize(shown);
    text.resize(std::fread(&text[0], 1, shown, in));
    if (end) {
        const long long from = std::max(static_cast<long long>(text.size()), size - static_cast<long long>(end_bytes));
        end->assign(static_cast<std::size_t>(std::max(0LL, size - from)), '\0');
        if (!end->empty() && _fseeki64(in, from, SEEK_SET) == 0)
            end->resize(std::fread(&(*end)[0], 1, end->size(), in));
        else
            end->clear();
    }
    std::fclose(in);
    std::filesystem::remove(name, ec);
}

// Until every process of the job has ended (TerminateJobObject only starts
// it), so that no file of theirs is still open.
void wait_until_empty(HANDLE job) {
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr) ||
            info.ActiveProcesses == 0)
            return;
        ::Sleep(1);
    }
}

// A child inherits every inheritable handle of this process, those another
// job is giving its own child too: each run makes its handles, starts its
// child and closes them while no other does.
std::mutex starting;

// What a run is given: its standard streams and its job object.
struct handles {
    HANDLE in = INVALID_HANDLE_VALUE, out = INVALID_HANDLE_VALUE, err = INVALID_HANDLE_VALUE;
    HANDLE job = nullptr;
};

// Its standard input (NUL, or a file of its folder), output and error
// (beside its folder, not in it), and a job object that ends its processes
// at its close, and at an exception none handles.
handles make_handles(const folder& where, const run_limits& limits, const std::string& out_file,
                     const std::string& err_file) {
    handles h;
    h.in = open_for_child(limits.stdin_file.empty() ? "NUL" : where.path() + "\\" + limits.stdin_file, false);
    h.out = open_for_child(out_file, true);
    h.err = open_for_child(err_file, true);
    h.job = ::CreateJobObjectA(nullptr, nullptr);
    if (h.in == INVALID_HANDLE_VALUE || h.out == INVALID_HANDLE_VALUE || h.err == INVALID_HANDLE_VALUE || !h.job) {
        const DWORD code = ::GetLastError();
        for (HANDLE s : {h.in, h.out, h.err})
            if (s != INVALID_HANDLE_VALUE) ::CloseHandle(s);
        if (h.job) ::CloseHandle(h.job);
        ::SetLastError(code);
        fail_last("cannot prepare a solver's run");
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job_limits{};
    job_limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    // Memory: its committed memory, all its processes together, bounded at
    // twice what a run may have (the hard bound; the finding is judged on
    // the peak, below).
    if (limits.memory > 0) {
        job_limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
        job_limits.JobMemoryLimit = static_cast<SIZE_T>(2 * limits.memory);
    }
    ::SetInformationJobObject(h.job, JobObjectExtendedLimitInformation, &job_limits, sizeof job_limits);
    return h;
}

// A slightly different environment: more of it, so that the stack starts
// elsewhere ("": this process's own).
std::string varied_environment(bool varied) {
    std::string block;
    if (varied) {
        if (LPCH env = ::GetEnvironmentStringsA()) {
            for (LPCH e = env; *e != '\0'; e += std::strlen(e) + 1) block.append(e, std::strlen(e) + 1);
            ::FreeEnvironmentStringsA(env);
        }
        block += "QUIBBET_STRESS_PAD=" + std::string(1000, 'x');
        block += '\0';
        block += '\0';
    }
    return block;
}

// Errors of CreateProcess that say the program cannot be run as it was given.
bool given_wrong(DWORD error) {
    return error == ERROR_BAD_EXE_FORMAT || error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED ||
           error == ERROR_PATH_NOT_FOUND;
}

// Starts `program`, suspended, with the handles of `h`. A start that fails
// for the system's own reasons (an internal error, resources for a moment
// short) is tried a few times more. False with the last error; `started`:
// when the first try began.
bool create(const std::string& program, const folder& where, const run_limits& limits, const handles& h,
            PROCESS_INFORMATION& pi, DWORD& error, std::chrono::steady_clock::time_point& started) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = h.in;
    si.hStdOutput = h.out;
    si.hStdError = h.err;
    std::string command = "\"" + program + "\"";
    for (const std::string& a : limits.args) command += " \"" + a + "\"";  // (numbers: nothing to escape)
    std::string block = varied_environment(limits.varied);
    started = std::chrono::steady_clock::now();
    BOOL made = FALSE;
    for (int attempt = 0; attempt < 5; ++attempt) {
        made =
            ::CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                             block.empty() ? nullptr : &block[0], where.path().c_str(), &si, &pi);
        error = ::GetLastError();
        if (made || given_wrong(error)) break;
        ::Sleep(10 << attempt);
    }
    return made != FALSE;
}

// The processor time of every process of the job, in seconds.
double job_seconds(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0.0;
    return static_cast<double>(info.TotalUserTime.QuadPart + info.TotalKernelTime.QuadPart) / 1e7;
}

// What watching a run came to: it ended of its own, a stop came, or a
// look ended it (step).
struct watched {
    bool ended = false;
    int stop = 0;
    next_step step;
};

// Waits for its end or a stop, and looks at it now and then (run_end.hpp):
// its processor time is the job's (every process of it); with no account
// of the time a process waits for a processor here, the time scheduled is
// not known.
watched watch(HANDLE process, HANDLE job, const run_limits& limits, std::chrono::steady_clock::time_point started) {
    run_end e(limits, windows_pace);
    watched w;
    auto millis = [](double s) { return static_cast<DWORD>(s * 1000 + 0.5); };
    DWORD wait = millis(e.next_look());
    for (;;) {
        if (::WaitForSingleObject(process, wait) != WAIT_TIMEOUT) {
            w.ended = true;
            break;
        }
        if ((w.stop = stop_signal()) != 0) break;
        look l;
        l.processor = job_seconds(job);
        l.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        w.step = e.decide(l);
        if (w.step.ends) break;
        wait = millis(w.step.after);
    }
    return w;
}

// Until every process of the job has ended; an ended run's status (an
// exception that ended the program shows as its NTSTATUS code).
void end_job(HANDLE process, HANDLE job, const watched& w, run_result& r) {
    if (!w.ended) {
        r.how = w.step.how;
        ::TerminateJobObject(job, 1);
        ::WaitForSingleObject(process, INFINITE);
        wait_until_empty(job);
        return;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    if (code >= 0xC0000000u) r.how = run_result::end::signalled;
    r.code = static_cast<int>(code);
    ::TerminateJobObject(job, 1);
    wait_until_empty(job);
}

}  // namespace

struct runner::parts {
    const folder* home;
};

runner::runner(const folder& home, long long) : p_(new parts{&home}) {
    // A solver that crashes ends at once, as judges have it: no error box,
    // no debugger started for it (each would hold the run, and its files,
    // open), the mode inherited by every process it starts.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

runner::~runner() { delete p_; }

const folder& runner::home() const { return *p_->home; }

run_result runner::run(const std::string& program, const folder& where, const run_limits& limits) {
    if (const int sig = stop_signal()) throw stopped{sig};
    // Standard output and error go beside the solver's folder, not in it.
    const std::string out_file = where.path() + ".out", err_file = where.path() + ".err";
    std::unique_lock<std::mutex> hold(starting);
    const handles h = make_handles(where, limits, out_file, err_file);
    PROCESS_INFORMATION pi{};
    DWORD made_error = 0;
    std::chrono::steady_clock::time_point started;
    const bool made = create(program, where, limits, h, pi, made_error, started);
    for (HANDLE s : {h.in, h.out, h.err}) ::CloseHandle(s);
    hold.unlock();
    if (!made) {
        ::CloseHandle(h.job);
        if (given_wrong(made_error)) throw user_error("system error " + std::to_string(made_error));
        ::SetLastError(made_error);
        fail_last("cannot start a solver");
    }
    ::AssignProcessToJobObject(h.job, pi.hProcess);
    ::ResumeThread(pi.hThread);
    const watched w = watch(pi.hProcess, h.job, limits, started);
    run_result r;
    end_job(pi.hProcess, h.job, w, r);
    if (w.stop != 0) {
        // Stopped: its processes are gone; so is what it wrote.
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(h.job);
        std::error_code ec;
        std::filesystem::remove(out_file, ec);
        std::filesystem::remove(err_file, ec);
        throw stopped{w.stop};
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    r.cpu_seconds = job_seconds(h.job);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION used{};
    if (::QueryInformationJobObject(h.job, JobObjectExtendedLimitInformation, &used, sizeof used, nullptr))
        r.peak_memory = static_cast<long long>(used.PeakJobMemoryUsed);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(h.job);
    keep_start(out_file, limits.shown, r.out, r.out_size);
    keep_start(err_file, limits.shown, r.err, r.err_size, &r.err_end);
    return r;
}

const int stack_signal = static_cast<int>(0xC00000FDu);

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
