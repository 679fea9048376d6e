// Runs one program and reports its wall time and peak resident memory.
//   launch [-n RUNS] DIR PROGRAM [ARG...]     prints "SECONDS PEAK_KIB"
// The program runs in DIR with standard input and output on /dev/null,
// RUNS times one after the other (1 without -n); SECONDS is the wall time
// of one run, start and end included, averaged over the runs, and PEAK_KIB
// the largest peak of a run. The peak comes from wait4 for that process
// alone; this launcher is small, so the copy it forks weighs less than any
// program it starts.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    long runs = 1;
    int at = 1;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0) {
        runs = std::strtol(argv[2], nullptr, 10);
        at = 3;
    }
    if (argc - at < 2 || runs < 1) {
        std::fprintf(stderr, "usage: launch [-n RUNS] DIR PROGRAM [ARG...]\n");
        return 2;
    }
    const char* const dir = argv[at];
    char** const command = argv + at + 1;
    long peak = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long k = 0; k < runs; ++k) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            const int fd = open("/dev/null", O_RDWR);
            if (chdir(dir) != 0 || fd < 0 || dup2(fd, 0) < 0 || dup2(fd, 1) < 0) _exit(126);
            execv(command[0], command);
            _exit(127);
        }
        int status = 0;
        rusage ru{};
        if (wait4(pid, &status, 0, &ru) != pid) {
            std::perror("wait4");
            return 2;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "launch: %s failed (status %d)\n", command[0], status);
            return 1;
        }
        if (ru.ru_maxrss > peak) peak = ru.ru_maxrss;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld\n", seconds / static_cast<double>(runs), peak);
    return 0;
}
