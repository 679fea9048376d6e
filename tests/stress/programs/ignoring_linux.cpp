// ignoring_linux PROGRAM [ARG...]: runs PROGRAM with SIGQUIT ignored, as a
// shell starts a command in the background, and the C library's own
// signals 32 and 33 ignored, as make and ninja start their commands (the
// library's sigaction refuses those two: this sets them with the system
// call). Status 127 with a line on standard error when it cannot.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The kernel's own sigaction, the handler first (x86-64, ARM, RISC-V).
struct kernel_action {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask[(NSIG - 1) / 8 / sizeof(unsigned long)];
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: ignoring_linux PROGRAM [ARG...]\n", stderr);
        return 127;
    }
    kernel_action ignore{};
    ignore.handler = SIG_IGN;
    for (const int sig : {SIGQUIT, 32, 33})
        if (::syscall(SYS_rt_sigaction, sig, &ignore, nullptr, sizeof ignore.mask) != 0) {
            std::fprintf(stderr, "ignoring_linux: signal %d: %s\n", sig, std::strerror(errno));
            return 127;
        }
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "ignoring_linux: %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
