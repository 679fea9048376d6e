// How a run that a signal ended is named in a report: each signal a
// solver is commonly ended by, by its name; any other by its number.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "stress/system/run.hpp"

namespace quibbet::stress {
namespace {

TEST(SignalName, EachSignalOfTheListIsNamed) {
    const struct {
        int sig;
        const char* name;
    } rows[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"},   {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"},
        {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"},
        {SIGXFSZ, "SIGXFSZ"}, {SIGXCPU, "SIGXCPU"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},
    };
    for (const auto& row : rows) EXPECT_EQ(signal_name(row.sig), row.name) << row.sig;
    EXPECT_EQ(signal_name(SIGUSR1), "signal " + std::to_string(SIGUSR1));
}

}  // namespace
}  // namespace quibbet::stress
