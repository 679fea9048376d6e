/*
 * Settles once how solvers are contained and keeps the answer in `decided`, which contained() and
 * job_home() read. decide_containment() first hands the sandbox the folders to show, then tries
 * Landlock, namespaces and the seccomp filter in that order, because the filter depends on the
 * outcome of the other two. It has to run before any job starts: until then `decided` holds only
 * its defaults.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <unistd.h>

#include "stress/system/contain.hpp"
#include "stress/system/linux/filter.hpp"
#include "stress/system/linux/landlock.hpp"
#include "stress/system/linux/sandbox.hpp"

namespace quibbet::stress {

namespace {

containment decided;

// "/usr/bin/env" gives "/usr/bin"; "/sh", or a name without a slash, gives "/".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The interpreter a script's #! line names, where it is a path ("": none).
std::string interpreter_of(const std::string& program) {
    std::FILE* in = std::fopen(program.c_str(), "rbe");
    if (!in) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, in) != nullptr;
    std::fclose(in);
    if (!read || line[0] != '#' || line[1] != '!') return {};
    const char* p = line + 2;
    while (*p == ' ' || *p == '\t') ++p;
    const char* end = p;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n') ++end;
    // "#!/usr/bin/env python3" gives "/usr/bin/env"; a relative interpreter counts as none.
    return *p == '/' ? std::string(p, end) : std::string();
}

// What a sandbox shows beside the system's folders: each program's
// folder; its interpreter's, and the installation that holds it; each
// folder of the search path, and the installation above one named bin,
// sbin or shims (a JDK under /opt, pyenv under $HOME), never $HOME itself
// or the root.
std::vector<std::string> shown_folders(const std::vector<std::string>& programs) {
    std::vector<std::string> out;
    const char* home_env = std::getenv("HOME");
    const std::string home = home_env ? home_env : "";
    auto with_installation = [&](const std::string& dir) {
        if (dir.empty() || dir[0] != '/') return;
        out.push_back(dir);
        const std::string base = dir.substr(dir.rfind('/') + 1), up = folder_of(dir);
        // "/opt/jdk/bin" also shows "/opt/jdk", but "/bin" does not show "/". A parent spelled
        // with ".." is left out, since it could be the root or $HOME under another name.
        if ((base == "bin" || base == "sbin" || base == "shims") && up != "/" && up != home &&
            up.find("/..") == std::string::npos)
            out.push_back(up);
    };
    for (const std::string& p : programs) {
        if (p.empty()) continue;
        out.push_back(folder_of(p));
        if (const std::string i = interpreter_of(p); !i.empty()) with_installation(folder_of(i));
    }
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        // "/a:/b" yields the ranges 0-2 and 3-5, then `at` is 6 and the loop ends. Empty entries
        // are dropped by with_installation.
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t end = std::min(all.find(':', at), all.size());
            // Trailing slashes go, or the last component of "/opt/jdk/bin/" would be empty and not
            // "bin".
            std::string dir = all.substr(at, end - at);
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            with_installation(dir);
            at = end + 1;
        }
    }
    return out;
}

}  // namespace

void decide_containment(const folder& work, const std::vector<std::string>& programs) {
    sandbox_shows(shown_folders(programs));
    const char* asked = std::getenv("QUIBBET_STRESS_CONTAIN");
    const std::string mode = asked ? asked : "";
    containment c;
    c.root = ::geteuid() == 0;
    if (mode == "none") {
        c.no_namespaces = c.no_landlock = c.no_filter = {lack::mode, mode, 0};
    } else {
        c.landlock = landlock_abi(c.no_landlock);
        if (mode == "landlock") {
            c.no_namespaces = {lack::mode, mode, 0};
        } else {
            const folder probe = work.make("probe");
            spawn base;
            c.namespaces = sandbox::start(probe, 1 << 20, base, c.no_namespaces) != nullptr;
        }
        // ptrace stays allowed only where namespaces or Landlock hold.
        c.filter = make_filter(c.namespaces || c.landlock > 0, c.no_filter);
    }
    // In the modes that make no probe this finds nothing and returns.
    work.remove("probe");
    // Stored last, so a throw above leaves `decided` as it was.
    decided = c;
}

const containment& contained() { return decided; }

folder job_home(folder made, long long bytes) {
    return decided.namespaces ? enter_sandbox(made, bytes) : std::move(made);
}

}  // namespace quibbet::stress
