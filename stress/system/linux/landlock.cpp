// Landlock: what a solver may still do once it is confined (landlock.hpp).
//
// The kernel's ABI grows by version: 1 the file system, 2 links and
// renames across folders, 3 truncation, 4 TCP, 6 signals and abstract
// UNIX sockets scoped to the solver's own processes. Each part is asked
// for where the kernel has it, so one build works on every kernel.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "stress/system/linux/landlock.hpp"

namespace quibbet::stress {

namespace {

// The kernel's structures, at their latest (a header may be older).
struct ruleset_attr {
    std::uint64_t handled_access_fs;
    std::uint64_t handled_access_net;
    std::uint64_t scoped;
};

struct __attribute__((packed)) path_beneath_attr {
    std::uint64_t allowed_access;
    std::int32_t parent_fd;
};

constexpr unsigned create_version = 1u << 0;
constexpr int rule_path_beneath = 1;

// File system rights: everything that changes it.
constexpr std::uint64_t write_file = 1ull << 1, remove_dir = 1ull << 4, remove_file = 1ull << 5, make_char = 1ull << 6,
                        make_dir = 1ull << 7, make_reg = 1ull << 8, make_sock = 1ull << 9, make_fifo = 1ull << 10,
                        make_block = 1ull << 11, make_sym = 1ull << 12, refer = 1ull << 13, truncate = 1ull << 14;
constexpr std::uint64_t bind_tcp = 1ull << 0, connect_tcp = 1ull << 1;
constexpr std::uint64_t scope_abstract_unix_socket = 1ull << 0, scope_signal = 1ull << 1;

#if defined(SYS_landlock_create_ruleset)
long create_ruleset(const ruleset_attr* attr, std::size_t size, unsigned flags) {
    return ::syscall(SYS_landlock_create_ruleset, attr, size, flags);
}
long add_rule(int ruleset, const path_beneath_attr* attr) {
    return ::syscall(SYS_landlock_add_rule, ruleset, rule_path_beneath, attr, 0);
}
long restrict_self(int ruleset) { return ::syscall(SYS_landlock_restrict_self, ruleset, 0); }
#else
long create_ruleset(const ruleset_attr*, std::size_t, unsigned) { return errno = ENOSYS, -1; }
long add_rule(int, const path_beneath_attr*) { return errno = ENOSYS, -1; }
long restrict_self(int) { return errno = ENOSYS, -1; }
#endif

}  // namespace

int landlock_abi(lack& why) {
    const long v = create_ruleset(nullptr, 0, create_version);
    if (v > 0) return static_cast<int>(v);
    // (0, an ABI no kernel gives: an answer of none, said as an I/O error.)
    why = {lack::call, "landlock_create_ruleset", v < 0 ? errno : EIO};
    return 0;
}

int rules_for(int abi, int dir_fd) {
    ruleset_attr attr{};
    attr.handled_access_fs = write_file | remove_dir | remove_file | make_char | make_dir | make_reg | make_sock |
                             make_fifo | make_block | make_sym;
    if (abi >= 2) attr.handled_access_fs |= refer;
    if (abi >= 3) attr.handled_access_fs |= truncate;
    if (abi >= 4) attr.handled_access_net = bind_tcp | connect_tcp;
    if (abi >= 6) attr.scoped = scope_abstract_unix_socket | scope_signal;
    const std::size_t size = abi >= 6 ? sizeof attr : abi >= 4 ? 2 * sizeof(std::uint64_t) : sizeof(std::uint64_t);
    const int ruleset = static_cast<int>(create_ruleset(&attr, size, 0));
    if (ruleset < 0) return -1;
    auto fail = [ruleset] {
        const int err = errno;
        ::close(ruleset);
        errno = err;
        return -1;
    };
    // Its folder, as it likes; /dev/null, to write. (Its standard output
    // and error are memory files, which no rule names: it writes to them
    // by their descriptors.)
    path_beneath_attr rule{attr.handled_access_fs, dir_fd};
    if (add_rule(ruleset, &rule) != 0) return fail();
    const int null_fd = ::open("/dev/null", O_PATH | O_CLOEXEC);
    if (null_fd >= 0) {
        rule = {write_file | (abi >= 3 ? truncate : 0), null_fd};
        const bool added = add_rule(ruleset, &rule) == 0;
        ::close(null_fd);
        if (!added) return fail();
    }
    return ruleset;
}

int confine(int rules) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || restrict_self(rules) != 0) return errno;
    return 0;
}

}  // namespace quibbet::stress
