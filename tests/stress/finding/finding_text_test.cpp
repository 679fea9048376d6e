// The words of a report: the first difference of two lists, a word quoted
// for the shell, and the replay lines each origin of a finding gets.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "stress/finding/finding_text.hpp"

namespace quibbet::stress {
namespace {

TEST(FindingText, TheFirstDifferenceIsNamedByPositionOrByByte) {
    const struct {
        const char* want;
        const char* got;
        const char* said;
    } rows[] = {
        {"1 2 3 \n", "1 2 4 \n", "first difference at position 3: expected 3, got 4"},
        {"1 2 3 \n", "1 2 \n", "first difference at position 3: expected 3, got nothing"},
        {"1 2 \n", "1 2 3 \n", "first difference at position 3: expected nothing, got 3"},
        {"1 2 \n", "1 2\n", "the same counts, but the bytes differ from byte 4 on (expected ' \\n', got '\\n')"},
    };
    for (const auto& row : rows) EXPECT_EQ(first_difference(row.want, row.got), row.said) << row.got;
    EXPECT_EQ(first_difference("1 2 \n", "1 3 \n", "run 1 has", "run 4 has"),
              "first difference at position 2: run 1 has 2, run 4 has 3");
}

// A finding of `what` on a small file given, x.in.
finding given(verdict::kind what, int code = 0) {
    finding f;
    f.from = origin::given;
    f.source = "x.in";
    f.kept = score_file{2, 1, {5, -6}, 1, layout{}, {}};
    f.first.what = f.v.what = what;
    f.first.code = f.v.code = code;
    return f;
}

// Two runs of one file that differ: each as it ended and what it wrote,
// and where the two part (lists alike to the eye are not alike).
TEST(FindingText, RunsThatDifferAreShownWhereTheyPart) {
    setup s;
    finding f = given(verdict::kind::differ);
    f.v.expected = "1 0 ";
    f.repeat.differ = true;
    const struct {
        const char* what;
        run_seen a, b;
        const char* said;
    } rows[] = {
        {"lists",
         {1, false, verdict::kind::none, 0, "", "1 0 ", ""},
         {2, false, verdict::kind::none, 0, "", "1 0 \n", ""},
         "fast solver, run 1: '1 0 '\nfast solver, run 2: '1 0 \\n'\nthe two lists: the same counts, but the bytes "
         "differ from byte 5 on (run 1 has '', run 2 has '\\n')\n"},
        {"a 7.out past its bound",
         {1, false, verdict::kind::too_much, in_output_file, "writes more than 26 bytes to 7.out", "", "1 0 xx"},
         {5, true, verdict::kind::too_much, in_output_file, "writes more than 26 bytes to 7.out", "", "1 0 xy"},
         "fast solver, run 1: writes more than 26 bytes to 7.out, its 7.out begins: '1 0 xx'\n"
         "fast solver, run 5 (in another environment): writes more than 26 bytes to 7.out, its 7.out begins: "
         "'1 0 xy'\nthe two 7.out files differ from byte 6 on (run 1 has 'x', run 5 has 'y')\n"},
    };
    for (const auto& row : rows) {
        f.repeat.a = row.a;
        f.repeat.b = row.b;
        const std::string r = report_text(s, f, true);
        EXPECT_NE(r.find(row.said), std::string::npos) << row.what << ":\n" << r;
    }
}

// What a solver left of its 7.out: the first bytes of one past its bound,
// and, of one never written, that a process of its own was still running.
TEST(FindingText, WhatItLeftOfItsListIsSaid) {
    setup s;
    finding f = given(verdict::kind::too_much, in_output_file);
    f.v.bound = 26;
    f.v.output_start = std::string(30, '7');
    std::string r = report_text(s, f, true);
    EXPECT_NE(
        r.find("\nfast solver: writes more than 26 bytes to 7.out, its 7.out begins: '" + std::string(30, '7') + "'\n"),
        std::string::npos)
        << r;

    f = given(verdict::kind::no_output);
    f.first.left_running = f.v.left_running = true;
    r = report_text(s, f, true);
    EXPECT_EQ(r.substr(0, r.find('\n')),
              "x.in: the fast solver exits 0 but writes no 7.out: a process it started was still running as it exited");
    EXPECT_NE(r.find("\nfast solver: status 0, no 7.out\na run ends as the solver does"), std::string::npos) << r;
    // Where the list was there, cut short maybe.
    f = given(verdict::kind::differ);
    f.v.wrote = f.v.left_running = true;
    f.v.actual = "1 ";
    r = report_text(s, f, true);
    EXPECT_NE(r.find("\na process it started was still running as it exited, and was ended then: 7.out holds what "
                     "was written by that moment\n"),
              std::string::npos)
        << r;
}

TEST(FindingText, AWordIsQuotedOnlyWhereTheShellNeedsIt) {
    EXPECT_EQ(quoted("/usr/bin/quibbet"), "/usr/bin/quibbet");
    EXPECT_EQ(quoted("a b"), "'a b'");
    EXPECT_EQ(quoted(""), "''");
    EXPECT_EQ(quoted("it's"), "'it'\\''s'");
    EXPECT_EQ(quoted("$HOME"), "'$HOME'");
}

TEST(FindingText, OnlyADrawnCaseGetsASeedToReplay) {
    setup s;
    s.o.seed = 5;
    s.self = "/bin/quibbet_stress";
    s.fast = "/bin/my solver";
    s.reference = "/bin/quibbet_brute";
    finding f;
    f.kept = score_file{2, 1, {5, -6}, 1, layout{}, {}};
    f.first.what = f.v.what = verdict::kind::differ;
    f.v.expected = "1 0 \n";
    f.v.actual = "0 1 \n";
    f.v.wrote = true;

    f.from = origin::drawn;
    f.case_no = 1;
    std::string r = report_text(s, f, true);
    EXPECT_EQ(r.substr(0, r.find('\n')), "seed 5, case 1: the count lists differ");
    EXPECT_NE(r.find("first difference at position 1: expected 1, got 0\n"), std::string::npos) << r;
    EXPECT_NE(r.find("replay: /bin/quibbet_stress --fast '/bin/my solver' --brute /bin/quibbet_brute --file "),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("or:     /bin/quibbet_stress --fast '/bin/my solver' --brute /bin/quibbet_brute --seed 5 "
                     "--cases 1 --max-n 10 --no-save\n"),
              std::string::npos)
        << r;

    // The memory bound of the run, where a replay would get another one.
    s.memory = 100 << 20;
    s.o.memory = 100;
    r = report_text(s, f, true);
    EXPECT_NE(r.find("or:     /bin/quibbet_stress --fast '/bin/my solver' --brute /bin/quibbet_brute --memory 100 "
                     "--seed 5 --cases 1 --max-n 10 --no-save\n"),
              std::string::npos)
        << r;
    s.memory = 0;
    s.o.memory = 0;

    for (const origin o : {origin::trial, origin::saved, origin::given}) {
        f.from = o;
        f.case_no = 0;
        f.source = "x.in";
        r = report_text(s, f, true);
        EXPECT_EQ(r.substr(0, r.find('\n')), "x.in: the count lists differ");
        EXPECT_EQ(r.find("--seed"), std::string::npos) << r;
        EXPECT_EQ(r.find("--cases"), std::string::npos) << r;
    }
    r = report_text(s, f, false);
    EXPECT_NE(r.find("not saved in stress-finding (see standard error)\n"), std::string::npos) << r;
    EXPECT_EQ(r.find("replay:"), std::string::npos) << r;

    // --no-save: nothing saved, and a given file replays as itself.
    s.o.keep = false;
    s.o.file = "x.in";
    r = report_text(s, f, true);
    EXPECT_NE(r.find("not saved (--no-save)\nreplay: /bin/quibbet_stress --fast '/bin/my solver' --brute "
                     "/bin/quibbet_brute --file "),
              std::string::npos)
        << r;
    const std::size_t given = r.find("x.in", r.find(" --file "));  // made absolute, quoted where the shell needs it
    EXPECT_NE(given, std::string::npos) << r;
    EXPECT_EQ(r.find(" --no-save\n", given), r.find('\n', given) - 10) << r;
}

// A report a person reads: a large file cut with where the whole is, the
// last lines of a long standard error, the stack limit with a SIGSEGV, and
// both solvers' time and memory.
TEST(FindingText, ALargeFindingIsShownCutWithItsReasonLast) {
    setup s;
    s.o.large = true;
    s.stack = 8 << 20;
    finding f;
    f.from = origin::given;
    f.source = "big.in";
    f.kept = score_file{3000, 2, std::vector<int>(3000 * 4, -7), 4, layout{}, {}};
    f.first.what = f.v.what = verdict::kind::signal;
    f.first.code = f.v.code = stack_signal;
    f.v.expected = "0 0 0\n";
    f.v.fast_errors = "Traceback (most recent call last):\n";
    f.v.fast_errors_end = "  File \"a.py\", line 3, in go\nRecursionError: maximum recursion depth exceeded\n";
    f.v.fast_errors_size = 90000;
    f.v.fast_seconds = 1.5;
    f.v.fast_memory = 12 << 20;
    f.v.reference_seconds = 0.004;
    f.v.reference_memory = 3 << 20;
    const std::string r = report_text(s, f, true);
    std::string cut_turn = "-7";  // its first 100 characters, to a space
    for (int k = 1; k < 33; ++k) cut_turn += " -7";
    cut_turn += " ... (3000 numbers on this line)\n";
    EXPECT_NE(r.find("\n3000 4 2\n" + cut_turn + cut_turn + cut_turn + cut_turn + "the whole file: "),
              std::string::npos)
        << r;
    EXPECT_LT(r.size(), 2500u) << r;
    EXPECT_NE(r.find("its standard error (90000 bytes), first: Traceback (most recent call last):\\n\n"
                     "its standard error, last:   File \"a.py\", line 3, in go\\nRecursionError: maximum recursion "
                     "depth exceeded\n"),
              std::string::npos)
        << r;
    if (stack_signal == SIGSEGV) {
        EXPECT_NE(r.find("SIGSEGV: the stack is limited to 8 MiB here (ulimit -s); recursion deeper than it allows"),
                  std::string::npos)
            << r;
    }
    EXPECT_NE(r.find("on this file: the fast solver 1.50 s of processor time, 12 MiB resident at most; the reference "
                     "4.0 ms, 3 MiB\n"),
              std::string::npos)
        << r;

    // A file of a few lines is shown whole.
    f.kept = score_file{2, 1, {5, -6, 0, 0, 1, 1}, 3, layout{}, {}};
    f.v.what = verdict::kind::differ;
    EXPECT_NE(report_text(s, f, true).find(":\n2 3 1\n5 -6 \n0 0 \n1 1 \nreference (expected)"), std::string::npos);
}

// A large file's lines in a report: one of exactly 100 characters is shown
// whole; a longer one is cut at its last space within its first 101
// characters: where the 100th is a space, there; where the 101st is, after
// the first 100. (The bytes of a file given, so that
// each line is what the row says.)
TEST(FindingText, ALargeFilesLinesAreCutAtTheirLastSpaceWithinAHundred) {
    std::string nine_digits;  // "123456789 " ten times over: 100 characters, a space the last
    for (int k = 0; k < 10; ++k) nine_digits += "123456789 ";
    std::string long_line;  // 300 numbers, a space its 100th character
    for (int k = 0; k < 300; ++k) long_line += "123456789 ";
    const struct {
        const char* what;
        std::string line, shown;
    } rows[] = {
        {"exactly 100 characters", nine_digits, nine_digits + "\n"},
        {"its 100th character a space", long_line, nine_digits.substr(0, 99) + " ... (300 numbers on this line)\n"},
        {"101 characters", nine_digits + "7", nine_digits.substr(0, 99) + " ... (11 numbers on this line)\n"},
        {"its 101st character a space", "1234567890 " + long_line.substr(10),
         "1234567890 " + nine_digits.substr(0, 89) + " ... (300 numbers on this line)\n"},
    };
    for (const auto& row : rows) {
        setup s;
        finding f;
        f.from = origin::given;
        f.source = "big.in";
        f.kept.raw = "300 2 1\n" + row.line + "\n" + long_line + "\n";
        f.first.what = f.v.what = verdict::kind::differ;
        const std::string r = report_text(s, f, true);
        EXPECT_NE(r.find(":\n300 2 1\n" + row.shown), std::string::npos) << row.what << "\n" << r;
    }
}

// A solver's bytes are shown, never passed to the terminal: a TAB, a NUL
// and an ESC spelled out by their codes, on standard output and error.
TEST(FindingText, ControlBytesOfASolverAreSpelledOut) {
    const std::string bytes("a\tb\0c\x1b[2Jd", 10), spelled = "a\\x09b\\x00c\\x1b[2Jd";
    const struct {
        const char* what;
        void (*give)(verdict&, const std::string&);
        std::string said;
    } rows[] = {
        {"standard output",
         [](verdict& v, const std::string& b) {
             v.fast_output = b;
             v.fast_output_size = static_cast<long long>(b.size());
         },
         "its standard output (10 bytes): " + spelled + "\n"},
        {"standard error",
         [](verdict& v, const std::string& b) {
             v.fast_errors = b;
             v.fast_errors_size = static_cast<long long>(b.size());
         },
         "its standard error: " + spelled + "\n"},
    };
    for (const auto& row : rows) {
        setup s;
        finding f;
        f.from = origin::given;
        f.source = "x.in";
        f.kept = score_file{1, 1, {5, 5, 5}, 3, layout{}, {}};
        f.first.what = f.v.what = verdict::kind::status;
        f.first.code = f.v.code = 3;
        row.give(f.v, bytes);
        const std::string r = report_text(s, f, true);
        EXPECT_NE(r.find(row.said), std::string::npos) << row.what << "\n" << r;
        EXPECT_EQ(r.find_first_of(std::string("\t\x1b\0", 3)), std::string::npos) << row.what << "\n" << r;
    }
}

// The replay lines keep a timeout other than the default, below it too,
// so that a replay judges time as the run did.
TEST(FindingText, TheReplayLinesKeepATimeoutOtherThanTheDefault) {
    const struct {
        double timeout;
        const char* kept;  // in both replay lines; nullptr: no --timeout there
    } rows[] = {{0.5, " --timeout 0.5 "}, {3, " --timeout 3 "}, {2, nullptr}};
    for (const auto& row : rows) {
        setup s;
        s.o.timeout = row.timeout;
        finding f;
        f.from = origin::drawn;
        f.case_no = 4;
        f.kept = score_file{1, 1, {5, 5, 5}, 3, layout{}, {}};
        f.first.what = f.v.what = verdict::kind::differ;
        const std::string r = report_text(s, f, true);
        const std::size_t replay = r.find("\nreplay: "), seeded = r.find("\nor:     ");
        ASSERT_NE(replay, std::string::npos) << r;
        ASSERT_NE(seeded, std::string::npos) << r;
        for (const std::size_t at : {replay, seeded}) {
            const std::string line = r.substr(at + 1, r.find('\n', at + 1) - at - 1);
            if (row.kept)
                EXPECT_NE(line.find(row.kept), std::string::npos) << line;
            else
                EXPECT_EQ(line.find("--timeout"), std::string::npos) << line;
        }
    }
}

// Under --no-save nothing is saved: a large file's report says the whole
// of it is not kept, and names no path for it.
TEST(FindingText, UnderNoSaveALargeFileNamesNoPath) {
    setup s;
    s.o.keep = false;
    s.o.seed = 9;
    finding f;
    f.from = origin::drawn;
    f.case_no = 2;
    f.kept = score_file{3000, 2, std::vector<int>(3000 * 3, -7), 3, layout{}, {}};
    f.first.what = f.v.what = verdict::kind::differ;
    const std::string r = report_text(s, f, true);
    EXPECT_NE(r.find("numbers on this line)\n(the whole file is not saved)\n"), std::string::npos) << r;
    EXPECT_EQ(r.find("the whole file: "), std::string::npos) << r;
    EXPECT_EQ(r.find("stress-finding"), std::string::npos) << r;
}

}  // namespace
}  // namespace quibbet::stress
