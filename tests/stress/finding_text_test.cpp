// The words of a report: the first difference of two lists, a word quoted
// for the shell, and the replay lines each origin of a finding gets.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "stress/finding_text.hpp"

namespace quibbet::stress {
namespace {

// Positions count from 1, and the list that runs out first has nothing on its side. Where all the
// counts agree the text turns to bytes, also from 1: the last pair shares '1', ' ' and '2', so it
// differs from byte 4 on.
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
}

TEST(FindingText, AWordIsQuotedOnlyWhereTheShellNeedsIt) {
    EXPECT_EQ(quoted("/usr/bin/quibbet"), "/usr/bin/quibbet");
    EXPECT_EQ(quoted("a b"), "'a b'");
    // Left bare, an empty word would vanish from the command line, and the option before it would
    // take the next word.
    EXPECT_EQ(quoted(""), "''");
    // A single quote cannot stand inside single quotes, so they close, an escaped quote follows
    // and they open again; the shell joins the parts into one word.
    EXPECT_EQ(quoted("it's"), "'it'\\''s'");
    EXPECT_EQ(quoted("$HOME"), "'$HOME'");
}

// One setup and one finding go through the whole test, so what a part sets stays for the next
// unless it is put back.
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
    // The option counts in MiB, the setup's bound in bytes: 100 << 20 is 104857600, and the replay
    // line must say 100.
    s.o.memory = 100;
    r = report_text(s, f, true);
    EXPECT_NE(r.find("or:     /bin/quibbet_stress --fast '/bin/my solver' --brute /bin/quibbet_brute --memory 100 "
                     "--seed 5 --cases 1 --max-n 10 --no-save\n"),
              std::string::npos)
        << r;
    // Both go back to 0, or --memory would stand between --brute and --file in the replay line
    // matched further down.
    s.memory = 0;
    s.o.memory = 0;

    // No seed draws these cases again, so the report names them by their source and offers the
    // file alone.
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
    // Passed true here, the report still says that nothing was saved: keep being false outweighs
    // the argument.
    r = report_text(s, f, true);
    EXPECT_NE(r.find("not saved (--no-save)\nreplay: /bin/quibbet_stress --fast '/bin/my solver' --brute "
                     "/bin/quibbet_brute --file "),
              std::string::npos)
        << r;
    // The search starts at --file because the report's first line already names x.in as the
    // source.
    const std::size_t given = r.find("x.in", r.find(" --file "));  // made absolute, quoted where the shell needs it
    EXPECT_NE(given, std::string::npos) << r;
    // " --no-save" is 10 characters long, so it must start 10 before the line end: nothing may
    // follow it on the replay line.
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
    // The last number is the turns, which the file's first line puts second: "3000 4 2". Each of
    // the 4 turns is one line of 3000 scores.
    f.kept = score_file{3000, 2, std::vector<int>(3000 * 4, -7), 4, layout{}, {}};
    f.first.what = f.v.what = verdict::kind::signal;
    f.first.code = f.v.code = stack_signal;
    f.v.expected = "0 0 0\n";
    f.v.fast_errors = "Traceback (most recent call last):\n";
    f.v.fast_errors_end = "  File \"a.py\", line 3, in go\nRecursionError: maximum recursion depth exceeded\n";
    // The report takes the size from here, not from the two strings, which hold only the start and
    // the end.
    f.v.fast_errors_size = 90000;
    f.v.fast_seconds = 1.5;
    f.v.fast_memory = 12 << 20;
    f.v.reference_seconds = 0.004;
    f.v.reference_memory = 3 << 20;
    const std::string r = report_text(s, f, true);
    std::string cut_turn = "-7";  // its first 100 characters, to a space
    // The first -7 takes 2 characters and each of the 32 more takes 3, which makes 98; another
    // would make 101, past the 100.
    for (int k = 1; k < 33; ++k) cut_turn += " -7";
    cut_turn += " ... (3000 numbers on this line)\n";
    EXPECT_NE(r.find("\n3000 4 2\n" + cut_turn + cut_turn + cut_turn + cut_turn + "the whole file: "),
              std::string::npos)
        << r;
    // Shown whole, the four turns alone would take some 36000 characters.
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
    // The reference's line must follow the last turn at once, so no cut mark and no path can stand
    // between.
    EXPECT_NE(report_text(s, f, true).find(":\n2 3 1\n5 -6 \n0 0 \n1 1 \nreference (expected)"), std::string::npos);
}

}  // namespace
}  // namespace quibbet::stress
