// A very long score file through a named pipe: 99999 positions over
// thousands of turns, written on the fly and never stored.
//   long_stream QUIBBET WORKDIR TURNS [--no-memory-check]
// The turns cycle through a small set whose best spans come from the naive
// enumeration of the tests, so the count list is known in advance. Reports the stream's
// size, the solver's time and its peak resident memory (of that process
// alone), and checks that the peak equals a one-turn run's within 1 MiB
// (not in a sanitized build, whose runtime's own memory grows with the run).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/helpers.hpp"

namespace {

constexpr int n = 99999;
constexpr int t = 700;

struct turn {
    std::string text;  // the scores, each followed by a space, then a line end
    int l = 0, r = 0;  // its best span (l, r]
};

std::vector<turn> make_turns() {
    std::mt19937 rng(99999);
    std::vector<turn> set;
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<int> a(n);
        for (int i = 0; i < n; ++i) {
            switch (kind) {
                case 0: a[i] = static_cast<int>(rng() % 1999999) - 999999; break;    // uniform
                case 1: a[i] = static_cast<int>(rng() % 5) - 2; break;               // many ties
                case 2: a[i] = -1 - static_cast<int>(rng() % 1000); break;           // no span
                default: a[i] = i >= n - 300 ? 5 : static_cast<int>(rng() % 7) - 4;  // ends at n
            }
        }
        turn tu;
        const quibbet::testing::span best = quibbet::testing::naive_best(a, t);
        tu.l = best.l;
        tu.r = best.r;
        std::string s;
        for (int x : a) s += std::to_string(x) + ' ';
        s += '\n';
        tu.text = std::move(s);
        set.push_back(std::move(tu));
    }
    return set;
}

bool write_all(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t k = write(fd, p, left);
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += k;
        left -= static_cast<std::size_t>(k);
    }
    return true;
}

struct result {
    bool ok = false;
    double seconds = 0;
    long long bytes = 0;
    long peak_kib = 0;
};

// Runs the solver in `dir` on `turns` turns fed through the pipe 7.in and
// compares 7.out with the expected counts.
result run(const char* program, const std::string& dir, const std::vector<turn>& set, int turns) {
    result res;
    const std::string fifo = dir + "/7.in";
    unlink(fifo.c_str());
    unlink((dir + "/7.out").c_str());
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        std::perror("mkfifo");
        return res;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Open without blocking, so that a solver that dies first cannot hang us.
    int fd = -1;
    int status = 0;
    bool gone = false;
    while (fd < 0 && !gone) {
        fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
            gone = waitpid(pid, &status, WNOHANG) == pid;
            usleep(1000);
        }
    }
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool fed = fd >= 0;
    if (fed) {
        fed = write_all(fd, std::to_string(n) + " " + std::to_string(turns) + " " + std::to_string(t) + "\n");
        res.bytes += static_cast<long long>(std::to_string(n).size() + std::to_string(turns).size() + 6);
        for (int k = 0; k < turns && fed; ++k) {
            const std::string& s = set[k % set.size()].text;
            fed = write_all(fd, s);
            res.bytes += static_cast<long long>(s.size());
        }
        close(fd);
    }
    rusage ru{};
    if (!gone) wait4(pid, &status, 0, &ru);
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    res.peak_kib = ru.ru_maxrss;
    if (!fed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "long_stream: the solver failed (status %d)\n", status);
        return res;
    }
    std::vector<int> cnt(n + 2, 0);
    for (int k = 0; k < turns; ++k) {
        const turn& tu = set[k % set.size()];
        for (int i = tu.l + 1; i <= tu.r; ++i) ++cnt[i];
    }
    std::string want;
    for (int i = 1; i <= n; ++i) want += std::to_string(cnt[i]) + ' ';
    std::ifstream out(dir + "/7.out", std::ios::binary);
    std::stringstream got;
    got << out.rdbuf();
    res.ok = got.str() == want;
    if (!res.ok) std::fprintf(stderr, "long_stream: the count list differs from the expected one\n");
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    const bool memory_check = !(argc == 5 && std::strcmp(argv[4], "--no-memory-check") == 0);
    if (argc != 4 && memory_check) {
        std::fprintf(stderr, "usage: long_stream QUIBBET WORKDIR TURNS [--no-memory-check]\n");
        return 2;
    }
    char program[PATH_MAX];
    if (!realpath(argv[1], program)) {
        std::perror(argv[1]);
        return 2;
    }
    const std::string dir = argv[2];
    const int turns = std::atoi(argv[3]);
    mkdir(dir.c_str(), 0700);
    const std::vector<turn> set = make_turns();
    const result one = run(program, dir, set, 1);
    const result many = run(program, dir, set, turns);
    if (!one.ok || !many.ok) return 1;
    std::printf("long stream: %d positions x %d turns, %.2f GB through a named pipe in %.2f s (%.0f MB/s)\n", n, turns,
                static_cast<double>(many.bytes) / 1e9, many.seconds,
                static_cast<double>(many.bytes) / 1e6 / many.seconds);
    std::printf("peak resident memory: %ld KiB; one turn: %ld KiB\n", many.peak_kib, one.peak_kib);
    const long drift = many.peak_kib - one.peak_kib;
    if (memory_check && (drift > 1024 || drift < -1024)) {
        std::fprintf(stderr, "long_stream: peak memory grew by %ld KiB over the stream\n", drift);
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
