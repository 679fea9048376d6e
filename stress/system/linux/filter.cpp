// The seccomp filter of solvers (system/linux/filter.hpp), made by libseccomp as
// a program of the kernel's (classic BPF), kept in memory and set by each
// child with one system call: nothing of the library runs after fork.
#include "stress/system/linux/filter.hpp"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "stress/errors.hpp"

#if QUIBBET_SECCOMP
#include <sched.h>
#include <seccomp.h>
#include <sys/socket.h>
// (The kernel's own terminal requests, TCSETS2 and its kind too: no
// <termios.h> beside them.)
#include <asm/ioctls.h>
#include <asm/termbits.h>
#endif

namespace quibbet::stress {

namespace {

std::vector<sock_filter> program;
sock_fprog made{};

#if QUIBBET_SECCOMP
// The rules, refused with EPERM (ENOSYS for clone3). A condition that
// refuses compares the low 32 bits where the kernel reads an int (an ioctl's
// request), so that high bits set do not slip past it; one that allows
// compares all 64 (high bits set then refuse).
// A condition on argument `n` (libseccomp's SCMP_A* macros, which C++
// compilers warn of, as a function).
scmp_arg_cmp when(unsigned n, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
    scmp_arg_cmp c{};
    c.arg = n;
    c.op = op;
    c.datum_a = a;
    c.datum_b = b;
    return c;
}

// The rules being added to a filter: the first failure (a negative errno,
// as libseccomp gives it) stops the rest.
struct rules {
    scmp_filter_ctx ctx;
    int r = 0;

    // `call` refused whatever its arguments.
    void refused(int call, unsigned action = SCMP_ACT_ERRNO(EPERM)) {
        if (r == 0) r = seccomp_rule_add(ctx, action, call, 0);
    }
    // So by its name, where this libseccomp knows it (a newer call may be
    // unknown to it: no rule).
    void refused(const char* name) {
        if (const int call = seccomp_syscall_resolve_name(name); call >= 0) refused(call);
    }
    // `call` refused where its arguments meet all `conditions`.
    void refused_if(int call, std::initializer_list<scmp_arg_cmp> conditions) {
        if (r == 0)
            r = seccomp_rule_add_array(ctx, SCMP_ACT_ERRNO(EPERM), call, static_cast<unsigned>(conditions.size()),
                                       conditions.begin());
    }
};

// The calls refused whatever their arguments: sockets (all but a
// socketpair, below), io_uring, reading another process, keyrings, bpf,
// perf events, userfaultfd, mounts, namespaces, memory files and IPC.
void refuse_whole_calls(rules& to) {
    for (const char* n : {"socket",
                          "io_uring_setup",
                          "io_uring_enter",
                          "io_uring_register",
                          "process_vm_readv",
                          "process_vm_writev",
                          "pidfd_getfd",
                          "kcmp",
                          "process_madvise",
                          "add_key",
                          "request_key",
                          "keyctl",
                          "bpf",
                          "perf_event_open",
                          "userfaultfd",
                          "mount",
                          "umount2",
                          "pivot_root",
                          "chroot",
                          "move_mount",
                          "open_tree",
                          "fsopen",
                          "fsmount",
                          "fsconfig",
                          "fspick",
                          "mount_setattr",
                          "unshare",
                          "setns",
                          "memfd_create",
                          "memfd_secret",
                          "shmget",
                          "shmat",
                          "shmctl",
                          "shmdt",
                          "msgget",
                          "msgsnd",
                          "msgrcv",
                          "msgctl",
                          "semget",
                          "semop",
                          "semtimedop",
                          "semctl",
                          "mq_open",
                          "mq_timedsend",
                          "mq_timedreceive",
                          "mq_notify",
                          "mq_getsetattr",
                          "mq_unlink",
                          "ipc"})
        to.refused(n);
}

// The calls refused by their arguments: a socketpair but of UNIX sockets;
// a process of its own by no flag of clone's a namespace of its own
// (clone3, whose flags are out of reach, fails with ENOSYS: the C library
// then falls back to clone); limits, priority and scheduling of any
// process but its own (pid 0; reading another's limits, no new limit
// given, is no harm).
void refuse_by_arguments(rules& to) {
    to.refused_if(SCMP_SYS(socketpair), {when(0, SCMP_CMP_NE, AF_UNIX)});
    for (const unsigned long flag :
         {CLONE_NEWNS, CLONE_NEWUTS, CLONE_NEWIPC, CLONE_NEWUSER, CLONE_NEWPID, CLONE_NEWNET, CLONE_NEWCGROUP})
        to.refused_if(SCMP_SYS(clone), {when(0, SCMP_CMP_MASKED_EQ, flag, flag)});
    to.refused(SCMP_SYS(clone3), SCMP_ACT_ERRNO(ENOSYS));
    to.refused_if(SCMP_SYS(prlimit64), {when(0, SCMP_CMP_NE, 0), when(2, SCMP_CMP_NE, 0)});
    to.refused_if(SCMP_SYS(setpriority), {when(1, SCMP_CMP_NE, 0)});
    to.refused_if(SCMP_SYS(ioprio_set), {when(1, SCMP_CMP_NE, 0)});
    for (const int call : {SCMP_SYS(sched_setscheduler), SCMP_SYS(sched_setparam), SCMP_SYS(sched_setattr),
                           SCMP_SYS(sched_setaffinity), SCMP_SYS(migrate_pages), SCMP_SYS(move_pages)})
        to.refused_if(call, {when(0, SCMP_CMP_NE, 0)});
}

// A terminal's settings, size, flow, input and foreground group: no
// change (a solver's own streams are never one; reading them is no harm).
void refuse_terminal_changes(rules& to) {
    for (const unsigned long request : std::initializer_list<unsigned long>{
             TCSETS,     TCSETSW,  TCSETSF,  TCSETA,      TCSETAW,     TCSETAF,   TCSETS2,  TCSETSW2, TCSETSF2,
             TIOCSWINSZ, TIOCSTI,  TCXONC,   TCFLSH,      TIOCSPGRP,   TIOCSCTTY, TIOCCONS, TIOCSETD, TIOCLINUX,
             TCSBRK,     TCSBRKP,  TIOCSBRK, TIOCCBRK,    TIOCVHANGUP, TIOCNOTTY, TIOCEXCL, TIOCNXCL, TIOCSLCKTRMIOS,
             TIOCMSET,   TIOCMBIS, TIOCMBIC, TIOCSSERIAL, TIOCSIG,     TIOCPKT})
        to.refused_if(SCMP_SYS(ioctl), {when(1, SCMP_CMP_MASKED_EQ, 0xffffffffu, request)});
}

// All of them: 0, or a negative errno.
int add_rules(scmp_filter_ctx ctx, bool traces_own) {
    rules to{ctx};
    // Tracing, where nothing else keeps it to the solver's own processes
    // (LeakSanitizer, at a sanitized solver's end, traces its own).
    if (!traces_own) to.refused(SCMP_SYS(ptrace));
    refuse_whole_calls(to);
    refuse_by_arguments(to);
    refuse_terminal_changes(to);
    return to.r;
}

// The program libseccomp makes, written to `fd`: 0, or an errno.
int export_program(int fd, bool traces_own) {
    const scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx) return ENOMEM;
    int err = -add_rules(ctx, traces_own);
    if (err == 0) err = -seccomp_export_bpf(ctx, fd);
    seccomp_release(ctx);
    return err;
}
#endif

}  // namespace

bool make_filter(bool traces_own, lack& why) {
#if QUIBBET_SECCOMP
    (void)why;
    if (made.filter) return true;
    // Made by a child, which writes it to a memory file: libseccomp, out
    // of memory, may break its heap, which then is none of this program's.
    // (A file, not a pipe: read once the child has ended, whatever it
    // left open, and whatever the program's size.)
    const int fd = ::memfd_create("seccomp filter", MFD_CLOEXEC);
    if (fd < 0) throw_trouble("cannot make a seccomp filter", errno);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(fd);
        throw_trouble("cannot make a seccomp filter", err);
    }
    if (pid == 0) ::_exit(export_program(fd, traces_own));
    int status = 0, err = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            err = errno;
            break;
        }
    if (err == 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0) err = WEXITSTATUS(status);
    if (err == 0 && !WIFEXITED(status)) err = EIO;
    std::vector<char> bytes;
    const off_t size = err == 0 ? ::lseek(fd, 0, SEEK_END) : 0;
    if (err == 0 && size < 0) err = errno;
    if (err == 0 && (size == 0 || size % static_cast<off_t>(sizeof(sock_filter)) != 0 || size >= (1 << 20))) err = EIO;
    if (err == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
        if (got != size) err = got < 0 ? errno : EIO;
    }
    ::close(fd);
    if (err != 0) throw_trouble("cannot make a seccomp filter", err);
    program.resize(bytes.size() / sizeof(sock_filter));
    std::memcpy(program.data(), bytes.data(), bytes.size());
    made.len = static_cast<unsigned short>(program.size());
    made.filter = program.data();
    return true;
#else
    (void)traces_own;
    why = {lack::build, "libseccomp", 0};
    return false;
#endif
}

const void* made_filter() { return made.filter ? &made : nullptr; }

int set_filter(const void* filter) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_SPEC_ALLOW, filter) != 0) return errno;
    return 0;
}

}  // namespace quibbet::stress
