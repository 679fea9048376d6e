// Runs one program and reports its wall time and peak resident memory.
//   launch DIR PROGRAM     prints "SECONDS PEAK_KIB"
// The program runs in DIR with standard input and output on /dev/null.
// The peak comes from wait4 for that process alone; this launcher is small,
// so the copy it forks weighs less than any program it starts.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: launch DIR PROGRAM\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        const int fd = open("/dev/null", O_RDWR);
        if (chdir(argv[1]) != 0 || fd < 0 || dup2(fd, 0) < 0 || dup2(fd, 1) < 0) _exit(126);
        execl(argv[2], argv[2], static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) {
        std::perror("wait4");
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "launch: %s failed (status %d)\n", argv[2], status);
        return 1;
    }
    std::printf("%.6f %ld\n", seconds, ru.ru_maxrss);
    return 0;
}
