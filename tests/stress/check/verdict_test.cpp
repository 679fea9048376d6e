// What a run is, and what two runs show, without running anything: the
// order in which a run's ways of going wrong are judged, the words for
// each, and the comparison of the fast solver with the reference.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "stress/check/verdict.hpp"

namespace quibbet::stress {
namespace {

// A run that exited 0 and wrote `list` to 7.out, within every bound.
outcome wrote(const std::string& list) {
    // Size and text are set together because classify judges the list by its size, not by the
    // length of its text. The outcome's own what and code stay at their defaults, so the Compare
    // tests can hand the result straight to compare as a run with nothing wrong.
    outcome o;
    o.list.what = found_file::kind::regular;
    o.list.text = list;
    o.list.size = static_cast<long long>(list.size());
    return o;
}

// These small bounds turn up in the expected words ("1000 bytes", "64 MiB"). describe is not given
// the limits, so classify has to leave the figures it needs in the outcome; changing a bound here
// means changing the words in the rows too.
run_limits limits() {
    run_limits l;
    l.largest_file = 1000;
    l.memory = 64 << 20;
    return l;
}

// Each row breaks a clean run in one or two ways. The rows with two faults fix the order of
// judging: a full folder and memory past its bound come before a timeout, a file too large before
// a signal, and a nonzero status before the list that was written. Swapping those checks in
// classify would change the kind these rows expect.
TEST(Classify, EachWayToGoWrongIsJudgedInItsOrder) {
    const solver fast = fast_solver("/bin/fast");
    using end = run_result::end;
    // change is a plain function pointer, so the lambdas in the rows can't capture anything. words
    // is a std::string because the signal row builds its text at run time from signal_name, whose
    // wording depends on the platform.
    const struct {
        const char* what;
        void (*change)(outcome&);
        verdict::kind kind;
        int code;
        std::string words;
    } rows[] = {
        {"a clean run", [](outcome&) {}, verdict::kind::none, 0, "gives its list"},
        {"its folder full, though it also timed out",
         [](outcome& o) {
             o.run.folder_full = true;
             o.run.how = end::timed_out;
         },
         verdict::kind::too_much, in_its_folder, "writes more than 5000 bytes to its folder, all its files together"},
        {"a file past the bound, though it also crashed",
         [](outcome& o) {
             o.run.too_large = true;
             o.run.how = end::signalled;
             o.run.code = SIGSEGV;
         },
         verdict::kind::too_much, in_a_file, "writes more than 1000 bytes to a file"},
        {"standard error past the bound", [](outcome& o) { o.run.err_size = 1001; }, verdict::kind::too_much,
         in_standard_error, "writes more than 1000 bytes to standard error"},
        {"exactly the bound on standard error", [](outcome& o) { o.run.err_size = 1000; }, verdict::kind::none, 0,
         "gives its list"},
        {"memory past the bound, though it then timed out",
         [](outcome& o) {
             // One byte past the 64 MiB bound is already a finding, though the words still round
             // the peak to 64 MiB resident.
             o.run.peak_memory = (64 << 20) + 1;
             o.run.how = end::timed_out;
         },
         verdict::kind::memory, 0, "uses more than 64 MiB of memory (64 MiB resident)"},
        {"too many processes", [](outcome& o) { o.run.how = end::too_many; }, verdict::kind::processes, 0,
         "has more than 256 processes at once"},
        {"past its processor time", [](outcome& o) { o.run.how = end::timed_out; }, verdict::kind::timeout, 0,
         "runs past the 2 s timeout of processor time"},
        {"waiting",
         [](outcome& o) {
             // Little processor time in a long wall time is what sets a wait apart from a timeout.
             // Both figures are repeated in the words, 0.01 s with two decimals and 10.0 s with
             // one.
             o.run.how = end::waited;
             o.run.cpu_seconds = 0.01;
             o.run.seconds = 10;
         },
         verdict::kind::waits, 0, "used 0.01 s of processor time in 10.0 s: it waits for something"},
        {"ended by a signal",
         [](outcome& o) {
             o.run.how = end::signalled;
             o.run.code = SIGSEGV;
         },
         verdict::kind::signal, SIGSEGV, "is ended by " + signal_name(SIGSEGV)},
        {"a status, though it wrote its list", [](outcome& o) { o.run.code = 3; }, verdict::kind::status, 3,
         "exits with status 3"},
        {"no list", [](outcome& o) { o.list = {}; }, verdict::kind::no_output, 0, "exits 0 but writes no 7.out"},
        {"no list, as a process of its own was to write it",
         [](outcome& o) {
             // Resetting the list stands for a run that left no 7.out. left_running then alters
             // only the words: kind and code are the same as in the row before.
             o.list = {};
             o.run.left_running = true;
         },
         verdict::kind::no_output, 0,
         "exits 0 but writes no 7.out: a process it started was still running as it exited"},
        {"a link for a list", [](outcome& o) { o.list.what = found_file::kind::link; }, verdict::kind::bad_output,
         at_link, "leaves a 7.out that is a link"},
        {"a folder for a list", [](outcome& o) { o.list.what = found_file::kind::folder; }, verdict::kind::bad_output,
         at_folder, "leaves a 7.out that is a folder"},
        {"a pipe for a list", [](outcome& o) { o.list.what = found_file::kind::other; }, verdict::kind::bad_output,
         at_other, "leaves a 7.out that is not a regular file"},
        {"a list past its bound", [](outcome& o) { o.list.what = found_file::kind::too_big; }, verdict::kind::too_much,
         in_output_file, "writes more than 26 bytes to 7.out"},
        {"a list read whole, a byte past its bound", [](outcome& o) { o.list.size = list_bound(2) + 1; },
         verdict::kind::too_much, in_output_file, "writes more than 26 bytes to 7.out"},
    };
    for (const auto& row : rows) {
        outcome o = wrote("1 1 \n");
        row.change(o);
        // change must come before classify, which reads the altered run, and describe after it, as
        // it puts the kind and code found into words. For two positions list_bound gives 26 bytes.
        // In the last row the text is still the five bytes of "1 1 \n" and only size is 27, so the
        // size alone makes the finding.
        classify(o, fast, limits(), list_bound(2), 5000);
        EXPECT_EQ(o.what, row.kind) << row.what;
        EXPECT_EQ(o.code, row.code) << row.what;
        EXPECT_EQ(describe(o, fast, 2), row.words) << row.what;
    }
}

TEST(Classify, ASignalIsNamed) {
#if defined(_WIN32)
    // The code is past the largest int, so the cast makes it negative; signal_name has to turn it
    // back to unsigned to print it as 0xC0000005.
    EXPECT_EQ(signal_name(static_cast<int>(0xC0000005u)), "access violation (0xC0000005)");
#else
    // SIGXFSZ is a POSIX signal that Windows does not define, so these lines could not compile in
    // the other branch.
    EXPECT_EQ(signal_name(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(signal_name(SIGXFSZ), "SIGXFSZ");
#endif
}

TEST(Classify, APrintedListIsTakenFromStandardOutputUpToItsBound) {
    const solver brute = brute_solver("/bin/brute");
    outcome o;
    o.run.out = "1 1 \n";
    o.run.out_size = 5;
    // No list is set on this outcome. For a solver that prints its list, classify fills list.text
    // from run.out instead of calling it a missing 7.out.
    classify(o, brute, limits(), list_bound(2), 5000);
    EXPECT_EQ(o.what, verdict::kind::none);
    EXPECT_EQ(o.list.text, "1 1 \n");

    outcome over;
    // Only the count goes past the bound, 27 bytes against 26, while out stays empty: the count of
    // bytes written decides, not the text kept.
    over.run.out_size = list_bound(2) + 1;
    classify(over, brute, limits(), list_bound(2), 5000);
    EXPECT_EQ(over.what, verdict::kind::too_much);
    EXPECT_EQ(describe(over, brute, 2), "writes more than 26 bytes to standard output");
}

// compare takes the reference's outcome and solver, then the fast solver's, then the timeout used
// in the words, the factor for slowness (0 turns it off) and the margin. These outcomes are not
// classified, so what and code are set by hand where a run went wrong.
TEST(Compare, TheReferenceFirstThenTheFastSolverThenTheLists) {
    const solver fast = fast_solver("/bin/fast"), brute = brute_solver("/bin/brute");
    outcome failed = wrote("");
    failed.what = verdict::kind::status;
    failed.code = 1;
    // Only the first line of standard error is quoted in the problem; "more" must not appear in
    // it.
    failed.run.err = "1.in: turn 2: score 1 of 3 is not a number\nmore\n";
    verdict v = compare(failed, brute, wrote("1 \n"), fast, 2, 0, 1);
    EXPECT_EQ(v.what, verdict::kind::reference);
    EXPECT_EQ(v.brute_problem,
              "the brute-force solver exits with status 1: 1.in: turn 2: score 1 of 3 is not a number");

    outcome slow_brute;
    slow_brute.what = verdict::kind::timeout;
    EXPECT_EQ(compare(slow_brute, brute, wrote(""), fast, 2, 0, 1).brute_problem,
              "the brute-force solver runs past the 2 s timeout of processor time (it tries every span, n times t; "
              "lower --max-n or raise --timeout)");

    outcome crashed = wrote("");
    crashed.what = verdict::kind::signal;
    crashed.code = SIGABRT;
    v = compare(wrote("1 \n"), brute, crashed, fast, 2, 0, 1);
    EXPECT_EQ(v.what, verdict::kind::signal);
    // The verdict's description names the fast solver as its subject, while fast_ended holds the
    // same words without one.
    EXPECT_EQ(describe(v, 2), "the fast solver is ended by " + signal_name(SIGABRT));
    EXPECT_EQ(v.fast_ended, "is ended by " + signal_name(SIGABRT));

    // With --large the reference is named, which is no brute-force solver.
    EXPECT_EQ(compare(failed, reference_solver("/bin/quibbet"), wrote("1 \n"), fast, 2, 0, 1).brute_problem,
              "the reference of --large, '/bin/quibbet', exits with status 1: 1.in: turn 2: score 1 of 3 is not a "
              "number");

    // A list past its bound: its first bytes kept, to be shown.
    outcome long_list = wrote("");
    long_list.list.what = found_file::kind::too_big;
    long_list.list.text = "1 1 1 1 garbage";
    long_list.what = verdict::kind::too_much;
    long_list.code = in_output_file;
    v = compare(wrote("1 \n"), brute, long_list, fast, 2, 0, 1);
    EXPECT_EQ(v.what, verdict::kind::too_much);
    // wrote stays false although some text was kept: the kept bytes are only a start to show, not
    // a list to compare.
    EXPECT_FALSE(v.wrote);
    EXPECT_EQ(v.output_start, "1 1 1 1 garbage");

    EXPECT_EQ(compare(wrote("1 \n"), brute, wrote("1 \n"), fast, 2, 0, 1).what, verdict::kind::none);
    v = compare(wrote("1 \n"), brute, wrote("2 \n"), fast, 2, 0, 1);
    EXPECT_EQ(v.what, verdict::kind::differ);
    EXPECT_EQ(v.expected, "1 \n");
    EXPECT_EQ(v.actual, "2 \n");
}

TEST(Compare, SlowIsPastTheFactorAndHalfASecondBothTimesTheMargin) {
    const solver fast = fast_solver("/bin/fast"), reference = reference_solver("/bin/ref");
    // Inside this test the lambda hides the function of the same name that puts a time into words.
    auto took = [](double seconds) {
        outcome o = wrote("1 \n");
        o.run.cpu_seconds = seconds;
        return o;
    };
    // Both bounds must be passed for slow. With a margin of 1.5 and a reference of 0.1 s they are
    // 0.1 * 10 * 1.5 = 1.5 s and 0.5 * 1.5 = 0.75 s, so 1.2 s passes only the second and 1.6 s
    // passes both.
    const struct {
        double reference, fast, margin;
        verdict::kind kind;
    } rows[] = {
        {0.1, 1.01, 1, verdict::kind::slow},   // past ten times, and half a second
        {0.1, 1.0, 1, verdict::kind::none},    // ten times exactly
        {0.01, 0.4, 1, verdict::kind::none},   // forty times, but under half a second
        {0.1, 1.2, 1.5, verdict::kind::none},  // shrinking: needs fifteen times
        {0.1, 1.6, 1.5, verdict::kind::slow},
    };
    for (const auto& row : rows) {
        const verdict v = compare(took(row.reference), reference, took(row.fast), fast, 2, 10, row.margin);
        EXPECT_EQ(v.what, row.kind) << row.reference << " against " << row.fast << ", margin " << row.margin;
    }
    // Fifty times the reference and well over half a second, so only the factor of 0 keeps this
    // from being slow. Five seconds is also past the timeout of 2, which compare leaves to
    // classify.
    EXPECT_EQ(compare(took(0.1), reference, took(5), fast, 2, 0, 1).what, verdict::kind::none);  // no --slow
}

// Amounts of time in words: a decimal below 10 ms only, two at a second
// and above.
TEST(Words, ATimeIsShownWithTheDecimalsItsSizeNeeds) {
    // The rows sit on both sides of each change of format: 9.9 ms and 10 ms, then 999 ms and 1.00
    // s.
    const struct {
        double seconds;
        const char* said;
    } rows[] = {
        {0.0043, "4.3 ms"}, {0.0099, "9.9 ms"}, {0.01, "10 ms"}, {0.25, "250 ms"},
        {0.999, "999 ms"},  {1, "1.00 s"},      {1.5, "1.50 s"}, {12.5, "12.50 s"},
    };
    for (const auto& row : rows) EXPECT_EQ(took(row.seconds), row.said) << row.seconds;
}

// The wall clock's bound: five times the timeout, and 2 s at least, so
// that a small --timeout still lets a solver wait a while (a sleep of
// 1.5 s, then the right list, is no finding).
TEST(Bounds, TheWallClockGivesTwoSecondsAtLeast) {
    // The two rules meet at a timeout of 0.4 s, where five times it is just 2 s; 0.3 s would give
    // 1.5 s and is raised to 2.
    const struct { double timeout, wall; } rows[] = {{0.1, 2}, {0.3, 2}, {0.4, 2}, {0.5, 2.5}, {2, 10}};
    for (const auto& row : rows) EXPECT_DOUBLE_EQ(wall_bound(row.timeout), row.wall) << row.timeout;
}

// No file a run writes may pass 1 MiB, or four times its input where that
// is more: a run on an input over 256 KiB may write up to four times it.
TEST(Bounds, AFileMayGrowToFourTimesALargeInput) {
    // Four times 256 KiB is exactly 1 MiB, so the bound has no jump there: one more byte of input
    // allows four more bytes of output.
    const struct {
        long long input, largest;
    } rows[] = {
        {0, 1 << 20},
        {1000, 1 << 20},
        {256 << 10, 1 << 20},
        {(256 << 10) + 1, (1 << 20) + 4},
        {300 << 10, 1200 << 10},
        {10 << 20, 40 << 20},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(largest_file_of(row.input), row.largest) << row.input;
        // The overload that takes the input's text must agree with the one that takes its size.
        EXPECT_EQ(largest_file(std::string(static_cast<std::size_t>(row.input), '1')), row.largest) << row.input;
    }
    // Between 1 MiB and that bound, what a run writes is no finding.
    const solver fast = fast_solver("/bin/fast");
    outcome o = wrote("1 \n");
    // 1100 KiB lies between 1 MiB (1024 KiB) and the 1200 KiB that an input of 300 KiB allows. The
    // limit of 1000 bytes from limits() has to be replaced first, or this would be too much.
    o.run.err_size = 1100 << 10;
    run_limits l = limits();
    l.largest_file = largest_file_of(300 << 10);
    classify(o, fast, l, list_bound(1), 8 << 20);
    EXPECT_EQ(o.what, verdict::kind::none);
}

}  // namespace
}  // namespace quibbet::stress
