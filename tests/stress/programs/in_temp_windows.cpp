// in_temp_windows FOLDER PROGRAM [ARG...]: runs PROGRAM with FOLDER as its
// temporary folder (TMP and TEMP, which wine otherwise takes from its own
// settings) and prints its exit code as "0x%08X". Status 0 once it ran; 2
// when it could not be started. For the tests of a stop on Windows, which
// look at what a run leaves in its temporary folder.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: in_temp_windows FOLDER PROGRAM [ARG...]\n");
        return 2;
    }
    std::string command;
    for (int k = 2; k < argc; ++k) command += (k > 2 ? " \"" : "\"") + std::string(argv[k]) + "\"";
    ::SetEnvironmentVariableA("TMP", argv[1]);
    ::SetEnvironmentVariableA("TEMP", argv[1]);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "in_temp_windows: cannot start %s: system error %lu\n", argv[2], ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    std::printf("0x%08lX\n", static_cast<unsigned long>(code));
    return 0;
}
