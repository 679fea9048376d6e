// The line on what of containment is missing, from what each layer
// reported, without any system: every combination of layers it can say,
// for root and for an ordinary user; each kind of reason, a failed call
// with its errno; and nothing where nothing is missing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include "stress/system/contain.hpp"

namespace quibbet::stress {
namespace {

// Every expected line of the three tests that is not empty starts with this text, so a new wording
// in uncontained_line has to be made here too. The space at its end matters: what is missing
// follows directly.
const std::string head = "quibbet_stress: solvers are not fully contained here, ";

// What a solver can do, in the line's groups.
const std::string rights = "use root's rights (read every file, its own processes' bounds none)";
// Expected in each row without namespaces, whatever the filter or the Landlock ABI: neither of
// those two takes this group away.
const std::string outside =
    "see the processes of this user, leave processes that the runner must find, fill its folder past a file's "
    "bound, read from this user's terminals";
const std::string signals = "signal this program";
// Tied to Landlock alone: each row of ABI 0 expects it, even with namespaces and the filter both
// there, and no row of a higher ABI does.
const std::string writes = "write outside its folder";
// For a run with namespaces but no filter. Its counterpart without namespaces is `unfiltered`, and
// no row expects both.
const std::string in_box =
    "connect to a socket file in the folders it sees, use io_uring, hold memory no bound counts (memfd, System V "
    "shared memory, kept for the job's later runs), change the limits of the job that runs it";
// Expected where both the namespaces and the filter are missing; either one alone is enough to
// drop it. A row has one of the two wordings: the first at ABI 0 and 3, the second at 5, 6 and 11.
const std::string network = "use the network", network_but_tcp = "use the network but TCP";
// Longer than `in_box` because no namespaces stand in the way either: a terminal's settings, this
// program's own limits and leftover System V objects come on top.
const std::string unfiltered =
    "connect to socket files, use io_uring, hold memory no bound counts (memfd, System V shared memory), change a "
    "terminal's settings, change the limits of this program and of what started it, leave System V IPC objects and "
    "message queues behind";

// The separator goes before each part once `out` holds something, so {f, ns} with "; " gives "f;
// ns" and a single part stands bare. Parts keep the order given, and the rows depend on that:
// filter, Landlock, namespaces for what is missing.
std::string joined(std::initializer_list<std::string> parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// Taken from the C library at run time, so that the expected text matches the system the test runs
// on. The copy into a string matters, as a later strerror may overwrite its buffer.
std::string errno_text(int err) { return std::strerror(err); }

// The errno chooses the wording for Landlock: ENOSYS and EOPNOTSUPP have phrases of their own,
// while others are said as the call's name and the system's text.
lack by_call(const char* what, int err) { return {lack::call, what, err}; }
// No call failed here, so the errno stays 0; `what` is the mode that the line repeats after
// QUIBBET_STRESS_CONTAIN=.
lack by_mode(const char* what) { return {lack::mode, what, 0}; }

// What a run found: namespaces (or `no_ns`), Landlock of `abi` (or, at 0,
// `no_ll`), the filter (or `no_f`), as root or not.
containment found(const lack& no_ns, int abi, const lack& no_ll, const lack& no_f, bool root) {
    containment c;
    c.no_namespaces = no_ns;
    // Presence follows from the reason, so the two cannot disagree: a default lack, whose `why` is
    // none, means that the layer is there.
    c.namespaces = no_ns.why == lack::none;
    c.landlock = abi;
    // An ABI above 0 drops the reason passed in. This lets the table below hand over the same
    // `no_ll` for every row, and it counts only at ABI 0.
    c.no_landlock = abi > 0 ? lack{} : no_ll;
    c.no_filter = no_f;
    c.filter = no_f.why == lack::none;
    c.root = root;
    return c;
}

TEST(Contain, EveryCombinationOfLayersSaysWhatASolverCanDo) {
    // `there` is the default lack, which `found` takes as a layer present. The other three are one
    // fixed reason for each layer, since this test varies which layers are missing and not why.
    const lack there, no_ns = by_call("user namespaces", EPERM), no_ll = by_call("landlock_create_ruleset", ENOSYS),
                      no_f{lack::build, "libseccomp", 0};
    const std::string ns = "no namespaces (user namespaces: " + errno_text(EPERM) + ")",
                      ll = "no Landlock (this kernel has none)", f = "no seccomp filter (this build has no libseccomp)";
    const struct {
        bool namespaces;
        bool filter;
        bool root;
        int abi;
        // When empty, the whole expected line is empty and `can` is not looked at.
        std::string missing;  // "": no line
        std::string can;
    } rows[] = {
        // Namespaces and the filter: Landlock's part alone, or nothing.
        {true, true, true, 0, ll, writes},
        {true, true, false, 0, ll, writes},
        {true, true, true, 3, "", ""},
        {true, true, false, 3, "", ""},
        {true, true, true, 5, "", ""},
        {true, true, false, 5, "", ""},
        {true, true, true, 6, "", ""},
        {true, true, false, 6, "", ""},
        // Namespaces, no filter: what its sandbox leaves open.
        {true, false, true, 0, joined({f, ll}, "; "), joined({writes, in_box}, ", ")},
        {true, false, false, 0, joined({f, ll}, "; "), joined({writes, in_box}, ", ")},
        {true, false, true, 3, f, in_box},
        {true, false, false, 3, f, in_box},
        {true, false, true, 4, f, in_box},
        {true, false, false, 4, f, in_box},
        {true, false, true, 6, f, in_box},
        {true, false, false, 6, f, in_box},
        // No namespaces, the filter: root's rights for root alone; the
        // signal until Landlock scopes it (ABI 6).
        {false, true, true, 0, joined({ll, ns}, "; "), joined({rights, outside, signals, writes}, ", ")},
        {false, true, false, 0, joined({ll, ns}, "; "), joined({outside, signals, writes}, ", ")},
        {false, true, true, 3, ns, joined({rights, outside, signals}, ", ")},
        {false, true, false, 3, ns, joined({outside, signals}, ", ")},
        {false, true, true, 5, ns, joined({rights, outside, signals}, ", ")},
        {false, true, false, 5, ns, joined({outside, signals}, ", ")},
        {false, true, true, 6, ns, joined({rights, outside}, ", ")},
        {false, true, false, 11, ns, outside},
        // Neither: the network but TCP from Landlock's ABI 4.
        {false, false, true, 0, joined({f, ll, ns}, "; "),
         joined({rights, outside, signals, writes, network, unfiltered}, ", ")},
        {false, false, false, 0, joined({f, ll, ns}, "; "),
         joined({outside, signals, writes, network, unfiltered}, ", ")},
        {false, false, true, 3, joined({f, ns}, "; "), joined({rights, outside, signals, network, unfiltered}, ", ")},
        {false, false, false, 3, joined({f, ns}, "; "), joined({outside, signals, network, unfiltered}, ", ")},
        {false, false, true, 5, joined({f, ns}, "; "),
         joined({rights, outside, signals, network_but_tcp, unfiltered}, ", ")},
        {false, false, false, 5, joined({f, ns}, "; "), joined({outside, signals, network_but_tcp, unfiltered}, ", ")},
        {false, false, true, 6, joined({f, ns}, "; "), joined({rights, outside, network_but_tcp, unfiltered}, ", ")},
        {false, false, false, 11, joined({f, ns}, "; "), joined({outside, network_but_tcp, unfiltered}, ", ")},
    };
    for (const auto& r : rows) {
        const containment c = found(r.namespaces ? there : no_ns, r.abi, no_ll, r.filter ? there : no_f, r.root);
        // With namespaces, no filter and ABI 3, this comes to `head`, then `f`, then ": a solver
        // can " and `in_box`. The whole line is compared, so order and punctuation count as well.
        const std::string want = r.missing.empty() ? "" : head + r.missing + ": a solver can " + r.can;
        EXPECT_EQ(uncontained_line(c), want) << "namespaces " << r.namespaces << ", Landlock ABI " << r.abi
                                             << ", filter " << r.filter << ", root " << r.root;
    }
}

// What a solver can do is left out of the comparison here, as the table of combinations covers it.
// The first row also holds a special case: three layers taken by the mode none are said once, as
// "no containment", and not one by one.
TEST(Contain, EachReasonIsSaidAsTheLayerReportedIt) {
    const lack there;
    const struct {
        const char* what;
        containment c;
        std::string missing;
    } rows[] = {
        {"every layer taken by the mode none", found(by_mode("none"), 0, by_mode("none"), by_mode("none"), true),
         "no containment (QUIBBET_STRESS_CONTAIN=none)"},
        {"the namespaces taken by the mode landlock", found(by_mode("landlock"), 11, there, there, true),
         "no namespaces (QUIBBET_STRESS_CONTAIN=landlock)"},
        {"the mode landlock on a kernel of none",
         found(by_mode("landlock"), 0, by_call("landlock_create_ruleset", ENOSYS), there, false),
         "no Landlock (this kernel has none); no namespaces (QUIBBET_STRESS_CONTAIN=landlock)"},
        {"Landlock built in but turned off",
         found(there, 0, by_call("landlock_create_ruleset", EOPNOTSUPP), there, false),
         "no Landlock (this kernel has it turned off)"},
        // Any other error is not "none": a container's filter, a kernel out
        // of memory.
        {"Landlock refused", found(there, 0, by_call("landlock_create_ruleset", EPERM), there, false),
         "no Landlock (landlock_create_ruleset: " + errno_text(EPERM) + ")"},
        {"Landlock out of memory", found(there, 0, by_call("landlock_create_ruleset", ENOMEM), there, false),
         "no Landlock (landlock_create_ruleset: " + errno_text(ENOMEM) + ")"},
        {"Landlock of an unknown request", found(there, 0, by_call("landlock_create_ruleset", EINVAL), there, false),
         "no Landlock (landlock_create_ruleset: " + errno_text(EINVAL) + ")"},
        {"a step of the sandbox's start refused",
         found(by_call("cannot map this user into a user namespace", EACCES), 11, there, there, false),
         "no namespaces (cannot map this user into a user namespace: " + errno_text(EACCES) + ")"},
        {"a build without libseccomp, and the mode landlock",
         found(by_mode("landlock"), 11, there, {lack::build, "libseccomp", 0}, false),
         "no seccomp filter (this build has no libseccomp); no namespaces (QUIBBET_STRESS_CONTAIN=landlock)"},
    };
    for (const auto& r : rows) {
        const std::string line = uncontained_line(r.c);
        // The cut is at the whole phrase because a reason may hold a colon of its own, as in
        // "(landlock_create_ruleset: ...)". Were the phrase absent, find would give npos and the
        // entire line would be compared.
        EXPECT_EQ(line.substr(0, line.find(": a solver can ")), head + r.missing) << r.what;
    }
}

TEST(Contain, WindowsSaysItsJobObjects) {
    // One reason of the kind `system` stands for all three layers. The line then takes a form of
    // its own: namespaces and Landlock are named together, the filter is not mentioned, and the
    // list of what a solver can do is worded apart from the groups above.
    const lack none_here{lack::system, "Windows", 0};
    EXPECT_EQ(uncontained_line(found(none_here, 0, none_here, none_here, false)),
              head +
                  "no namespaces or Landlock on Windows (a job object ends each run's processes and bounds their "
                  "memory): a solver can see and signal the processes of this user, write outside its folder, use "
                  "the network, fill its folder past a file's bound");
}

}  // namespace
}  // namespace quibbet::stress
