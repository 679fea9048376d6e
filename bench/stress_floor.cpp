// The floor of the stress tester's work: what no runner of the same cases
// can leave out. Each case makes a folder, writes the case's score file
// into it as 1.in and 7.in (about 100 bytes each), starts quibbet_brute
// (its list on 1.out) and then quibbet (7.in to 7.out) by posix_spawn and
// waits for each, reads both lists, compares them and removes the folder.
// One thread a job, the cases handed out by a shared counter; nothing else.
// The files are those quibbet_stress draws for --seed 1 (at most 10
// positions), so its runs and these do the same work.
//
//   stress_floor [--jobs J] [--cases N] [--dir DIR] [--fast PATH] [--brute PATH]
//
// J: the processors (default); N: 1000; DIR: where the case folders go,
// by default the machine's fastest folder (/dev/shm, else
// $XDG_RUNTIME_DIR, when it is a memory file system; else $TMPDIR or
// /tmp); the solvers: quibbet and quibbet_brute in the build's bin/, beside
// this program's folder. Prints one line (cases, jobs, folder, seconds,
// cases a second) and exits 0; a solver that fails or lists that differ
// end it with status 1, a bad option with status 2.
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stress/case/draw.hpp"

extern char** environ;

namespace {

constexpr long tmpfs_magic = 0x01021994;  // statfs's f_type of tmpfs

bool on_tmpfs(const char* dir) {
    struct statfs fs {};
    return dir && *dir && statfs(dir, &fs) == 0 && fs.f_type == tmpfs_magic;
}

std::string fastest_folder() {
    if (on_tmpfs("/dev/shm")) return "/dev/shm";
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); on_tmpfs(run)) return run;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The folder of this program, from /proc.
std::string own_folder() {
    char self[PATH_MAX];
    const ssize_t k = readlink("/proc/self/exe", self, sizeof self - 1);
    if (k <= 0) return ".";
    std::string s(self, static_cast<std::size_t>(k));
    return s.substr(0, s.rfind('/'));
}

std::mutex report_lock;
std::atomic<bool> failed{false};

void stop(const std::string& what) {
    const std::lock_guard<std::mutex> hold(report_lock);
    if (!failed.exchange(true)) std::fprintf(stderr, "stress_floor: %s\n", what.c_str());
}

bool put(const std::string& name, const std::string& text) {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

bool get(const std::string& name, std::string& text) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buf[4096];
    ssize_t k;
    while ((k = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(k));
    return close(fd) == 0 && k == 0;
}

// Runs program in dir, standard input from /dev/null and standard output
// to out (a name in dir); true when it exits 0.
bool run(const std::string& program, const std::string& dir, const char* out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct setup {
    std::string fast, brute, top;
    long long cases = 1000;
};

// One case in its folder dir; what went wrong, or nothing.
std::string one_case(const setup& s, long long k, const std::string& dir, std::string& expected, std::string& actual) {
    const std::string text = quibbet::stress::draw(1, static_cast<unsigned long long>(k), 10).text();
    if (mkdir(dir.c_str(), 0755) != 0 || !put(dir + "/1.in", text) || !put(dir + "/7.in", text))
        return dir + ": " + std::strerror(errno);
    if (!run(s.brute, dir, "1.out")) return s.brute + " failed";
    if (!run(s.fast, dir, "/dev/null")) return s.fast + " failed";
    if (!get(dir + "/1.out", expected) || !get(dir + "/7.out", actual)) return "a list cannot be read";
    if (expected != actual) return "the count lists differ";
    return {};
}

void job(const setup& s, std::atomic<long long>& next) {
    std::string expected, actual;
    for (long long k; !failed && (k = next++) <= s.cases;) {
        const std::string dir = s.top + "/" + std::to_string(k);
        const std::string what = one_case(s, k, dir, expected, actual);
        if (!what.empty()) stop("case " + std::to_string(k) + ": " + what);
        for (const char* name : {"/1.in", "/7.in", "/1.out", "/7.out"}) unlink((dir + name).c_str());
        if (rmdir(dir.c_str()) != 0 && what.empty()) stop(dir + ": " + std::strerror(errno));
    }
}

int usage(const char* what) {
    std::fprintf(stderr,
                 "stress_floor: %s\nusage: stress_floor [--jobs J] [--cases N] [--dir DIR] [--fast PATH] "
                 "[--brute PATH]\n",
                 what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    setup s;
    long jobs = static_cast<long>(std::thread::hardware_concurrency());
    std::string dir = fastest_folder(), fast = own_folder() + "/../bin/quibbet",
                brute = own_folder() + "/../bin/quibbet_brute";
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return usage("an option without its value");
        const std::string name = argv[i];
        const char* const value = argv[i + 1];
        if (name == "--jobs")
            jobs = std::strtol(value, nullptr, 10);
        else if (name == "--cases")
            s.cases = std::strtoll(value, nullptr, 10);
        else if (name == "--dir")
            dir = value;
        else if (name == "--fast")
            fast = value;
        else if (name == "--brute")
            brute = value;
        else
            return usage(("unknown option " + name).c_str());
    }
    if (jobs < 1 || jobs > 1024 || s.cases < 1) return usage("--jobs takes 1 to 1024, --cases 1 or more");
    // The solvers run in the case folders: their names must not depend on
    // the working folder.
    char full[PATH_MAX];
    for (auto [from, to] : {std::pair<std::string*, std::string*>{&fast, &s.fast}, {&brute, &s.brute}}) {
        if (!realpath(from->c_str(), full)) return usage((*from + ": " + std::strerror(errno)).c_str());
        *to = full;
    }
    std::string pattern = dir + "/quibbet-floor-XXXXXX";
    if (!mkdtemp(pattern.data())) return usage((dir + ": " + std::strerror(errno)).c_str());
    s.top = pattern;
    std::atomic<long long> next{1};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (long j = 0; j < jobs; ++j) threads.emplace_back(job, std::cref(s), std::ref(next));
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rmdir(s.top.c_str());
    if (failed) return 1;
    std::printf("%lld cases, %ld jobs, in %s: %.3f s, %.0f cases/s\n", s.cases, jobs, dir.c_str(), seconds,
                static_cast<double>(s.cases) / seconds);
    return 0;
}
