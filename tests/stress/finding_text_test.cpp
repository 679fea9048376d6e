// The words of a report: the first difference of two lists, a word quoted
// for the shell, and the replay lines each origin of a finding gets.
#include <gtest/gtest.h>

#include <string>

#include "stress/finding_text.hpp"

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
    s.o.file = "/data/x.in";
    r = report_text(s, f, true);
    EXPECT_NE(r.find("not saved (--no-save)\nreplay: /bin/quibbet_stress --fast '/bin/my solver' --brute "
                     "/bin/quibbet_brute --file /data/x.in --no-save\n"),
              std::string::npos)
        << r;
}

}  // namespace
}  // namespace quibbet::stress
