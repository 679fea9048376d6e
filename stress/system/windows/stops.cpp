// The console's stop events on Windows (Ctrl-C, Ctrl-Break, its window
// closed), caught by a console control handler, as ninja catches them.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>

#include "stress/errors.hpp"
#include "stress/system/stops.hpp"

namespace quibbet::stress {

namespace {

std::atomic<int> arrived{0};

// On the handler's own thread: the event noted, for every wait to see.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: arrived.store(SIGINT); return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process once this returns: it waits
            // here while the runs end and the work folder goes (end_by
            // ends the process; the system's own bound, seconds, at most).
            arrived.store(SIGTERM);
            ::Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

void watch_stops() {
    if (!::SetConsoleCtrlHandler(on_console_event, TRUE))
        throw trouble("cannot watch for Ctrl-C: system error " + std::to_string(::GetLastError()));
}

int stop_signal() { return arrived.load(); }

int stop_descriptor() { return -1; }

// As a console program that a stop event ends: STATUS_CONTROL_C_EXIT.
void end_by(int) { ::ExitProcess(0xC000013Au); }

// Jobs are threads here: they see the one handler's word; and no solver
// sends a console event to this program.
void enter_job() {}
void note_solver(int) {}

}  // namespace quibbet::stress
