// The stress tester's score files: each layout's bytes, the drawn layouts
// read back to the same numbers, a given file's bytes kept as they are,
// and a shrink that keeps of a layout only what its finding needs.
#include <gtest/gtest.h>

#include <string>

#include "stress/case/draw.hpp"
#include "stress/case/score_file.hpp"
#include "stress/case/shrink.hpp"

namespace quibbet::stress {
namespace {

// Two scores are enough to show a gap between numbers, a gap before a line end and a negative sign
// right after a gap. n is 2, and m and t are both 1, so the header reads "2 1 1".
score_file one_turn(layout form) {
    score_file f{2, 1, {5, -6}, 1, form, {}};
    return f;
}

TEST(Layout, EachWayToDifferLaysOutItsBytes) {
    // A default layout is the plain one, so a row names just the fields in which it differs.
    auto with = [](auto change) {
        layout l;
        change(l);
        return l;
    };
    const struct {
        const char* what;
        layout form;
        // In the plain layout a gap follows a turn's last score too, but not the header's last
        // number; bare_ends and one_line drop that gap. Gaps that vary run on from the header into
        // the turn: runs of spaces go 2, 3 in the header, then 2, 3 in the turn.
        const char* text;
    } rows[] = {
        {"plain, as the generator lays it out", layout{}, "2 1 1\n5 -6 \n"},
        {"CR LF", with([](layout& l) { l.eol = layout::line_end::crlf; }), "2 1 1\r\n5 -6 \r\n"},
        {"a CR alone", with([](layout& l) { l.eol = layout::line_end::cr; }), "2 1 1\r5 -6 \r"},
        {"TABs", with([](layout& l) { l.between = layout::gap::tab; }), "2\t1\t1\n5\t-6\t\n"},
        {"runs of spaces", with([](layout& l) { l.between = layout::gap::spaces; }), "2  1   1\n5  -6   \n"},
        {"mixed", with([](layout& l) { l.between = layout::gap::mixed; }), "2 \t1\t1\n5  -6\t \n"},
        {"VTs", with([](layout& l) { l.between = layout::gap::vt; }), "2\v1\v1\n5\v-6\v\n"},
        {"FFs", with([](layout& l) { l.between = layout::gap::ff; }), "2\f1\f1\n5\f-6\f\n"},
        {"one line", with([](layout& l) { l.one_line = true; }), "2 1 1 5 -6\n"},
        {"bare line ends", with([](layout& l) { l.bare_ends = true; }), "2 1 1\n5 -6\n"},
        {"blank lines", with([](layout& l) { l.blanks = layout::blank::every; }), "2 1 1\n\n5 -6 \n\n"},
        {"a blank line after the first", with([](layout& l) { l.blanks = layout::blank::first; }), "2 1 1\n\n5 -6 \n"},
        {"a blank line at the end", with([](layout& l) { l.blanks = layout::blank::last; }), "2 1 1\n5 -6 \n\n"},
        {"blank lines of lone CRs",
         with([](layout& l) { l.blanks = layout::blank::every, l.eol = layout::line_end::cr; }), "2 1 1\r\r5 -6 \r\r"},
        {"leading white space", with([](layout& l) { l.leading = true; }), " 2 1 1\n5 -6 \n"},
        {"no final line end", with([](layout& l) { l.end = layout::ending::space; }), "2 1 1\n5 -6 "},
        {"ends at its last digit", with([](layout& l) { l.end = layout::ending::digit; }), "2 1 1\n5 -6"},
        {"CR LF on one line, at its last digit",
         with([](layout& l) { l.eol = layout::line_end::crlf, l.one_line = true, l.end = layout::ending::digit; }),
         "2 1 1 5 -6"},
        {"VTs at its last digit", with([](layout& l) { l.between = layout::gap::vt, l.end = layout::ending::digit; }),
         "2\v1\v1\n5\v-6"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(one_turn(r.form).text(), r.text) << r.what;
        score_file back;
        // An empty string means the text was accepted. The true makes the parser take the header's
        // m, here 1, where false takes three turns.
        ASSERT_EQ(parse_turns(r.text, back, true), "") << r.what;
        EXPECT_EQ(back.scores, (std::vector<int>{5, -6})) << r.what;
        EXPECT_EQ(back.raw, r.text) << r.what;
        // A file made from it (a part, a turn) takes the layout nearest its
        // bytes: the same bytes, for every layout drawn.
        EXPECT_EQ(back.without_turns(0, 0).text(), r.text) << r.what;
    }
    EXPECT_EQ(with([](layout& l) { l.eol = layout::line_end::crlf, l.between = layout::gap::tab; }).features(),
              "CR LF line ends and TABs between numbers");
    // The expected text holds a backslash and a letter, not the control character itself, so the
    // message stays readable when printed.
    EXPECT_EQ(with([](layout& l) { l.eol = layout::line_end::cr, l.between = layout::gap::ff; }).features(),
              "line ends of a CR alone (\\r, no LF) and FFs (\\f) between numbers");
}

TEST(Layout, DrawnLayoutsReadBackToTheirNumbers) {
    int other = 0;
    const int files = 2000;
    for (std::uint64_t k = 1; k <= files; ++k) {
        const score_file f = draw(7, k, 10);
        // A new object for each file, so that nothing read from the previous one can make a
        // comparison pass.
        score_file back;
        ASSERT_EQ(parse_turns(f.text(), back, false), "") << "case " << k;
        ASSERT_EQ(back.scores, f.scores) << "case " << k;
        ASSERT_EQ(back.n, f.n);
        ASSERT_EQ(back.t, f.t);
        EXPECT_EQ(back.raw, f.text()) << "case " << k;
        other += !f.form.plain();
    }
    // Of 2000 files, more than 400 and fewer than 600 must differ from the plain layout. The seed
    // is fixed and drawing is repeatable, so these bounds cannot fail by chance.
    EXPECT_GT(other, files / 5);
    EXPECT_LT(other, files * 3 / 10);
    const score_file large = draw_large(7, 3, 2000);
    score_file back;
    // Read with true, since a large file may have more than three turns and false would cut its
    // scores.
    ASSERT_EQ(parse_turns(large.text(), back, true), "");
    EXPECT_EQ(back.scores, large.scores);
}

TEST(Layout, AGivenFileKeepsItsBytesUpToItsThirdTurn) {
    const std::string given = " 2 05 1\r\n0  0\r\n0\t0\r\n0 0 \t\r\n1 1\r\n9 9\r\n";
    score_file f;
    ASSERT_EQ(parse_turns(given, f, false), "");
    // The header's 05 becomes 3 to match the three turns kept. The leading space, the uneven gaps
    // and the CR LF line ends stay byte for byte, and the turns "1 1" and "9 9" are gone.
    EXPECT_EQ(f.text(), " 2 3 1\r\n0  0\r\n0\t0\r\n0 0 \t\r\n");
    EXPECT_EQ(f.form.eol, layout::line_end::crlf);
    EXPECT_TRUE(f.form.leading);
    // Two spaces, a TAB, and a space with a TAB all occur, so no single kind of gap describes the
    // file.
    EXPECT_EQ(f.form.between, layout::gap::mixed);
    ASSERT_EQ(parse_turns(given, f, true), "");
    // With every turn kept the header is not rewritten either: 05 stays as it was, though m reads
    // as 5.
    EXPECT_EQ(f.text(), given);
    EXPECT_EQ(f.m, 5);
    // Three turns, the last one ending at its digit: nothing to cut.
    ASSERT_EQ(parse_turns("1 3 1\n1\n2\n3", f, false), "");
    EXPECT_EQ(f.text(), "1 3 1\n1\n2\n3");
}

TEST(Layout, AShrinkKeepsOnlyWhatTheFindingNeeds) {
    score_file f = draw(7, 1, 10);
    f.form.eol = layout::line_end::crlf;
    f.form.between = layout::gap::tab;
    f.form.end = layout::ending::digit;
    long long tries = 0;
    const score_file needs_cr = shrink(
        f, [](const score_file& c) { return c.text().find('\r') != std::string::npos; }, tries);
    // The whole layout is compared, so the TABs and the missing final line end must be gone. A CR
    // alone would satisfy the search as well, yet the CR LF is expected to stay.
    layout cr;
    cr.eol = layout::line_end::crlf;
    EXPECT_EQ(needs_cr.form, cr);
    // Of blank lines after every line, one; of a CR LF file with VTs, the
    // VTs alone where the finding needs only them.
    struct row {
        const char* what;
        bool (*shows)(const score_file&);
        layout least;
    } rows[] = {
        {"a blank line",
         [](const score_file& c) {
             const std::string b = c.text();
             // Without n > 0 the shrink could reach turns with no scores, whose line ends may
             // stand side by side without any blank-line layout. The second pattern is for CR LF
             // files, where two LFs are never adjacent.
             return c.n > 0 && (b.find("\n\n") != std::string::npos || b.find("\n\r\n") != std::string::npos);
         },
         [] {
             layout l;
             l.blanks = layout::blank::first;
             return l;
         }()},
        {"a VT", [](const score_file& c) { return c.text().find('\v') != std::string::npos; },
         [] {
             layout l;
             l.between = layout::gap::vt;
             return l;
         }()},
    };
    // Each row starts from the same four differences, so the three its finding does not need have
    // to be dropped.
    for (const row& r : rows) {
        score_file g = f;
        g.form = layout{};
        g.form.blanks = layout::blank::every;
        g.form.eol = layout::line_end::crlf;
        g.form.between = layout::gap::vt;
        g.form.leading = true;
        EXPECT_EQ(shrink(g, r.shows, tries).form.features(), r.least.features()) << r.what;
    }
    // A finding that every file shows lets the shrink run to its floor: no positions and the plain
    // layout.
    const score_file any = shrink(
        f, [](const score_file&) { return true; }, tries);
    EXPECT_TRUE(any.form.plain());
    EXPECT_EQ(any.n, 0);
    // Bytes given as they are stay so where neither the plain layout nor
    // the nearest one shows it.
    score_file given;
    // The first turn ends in two spaces and the others in none. The search below demands these
    // exact bytes, so any other candidate is rejected.
    ASSERT_EQ(parse_turns("1 3 1\n1  \n2\n3\n", given, false), "");
    const score_file kept = shrink(
        given, [](const score_file& c) { return c.text() == "1 3 1\n1  \n2\n3\n"; }, tries);
    EXPECT_EQ(kept.text(), "1 3 1\n1  \n2\n3\n");
}

TEST(Shrink, StopsWhenAskedWithTheSmallestFileSoFar) {
    const score_file f = draw(7, 1, 10);
    long long tries = 0;
    bool stopped = false;
    int asked = 0;
    // The stop callback answers false three times and true on the fourth call. As tries ends at 3,
    // it is asked before each try, and the fourth try is never made.
    const score_file kept = shrink(
        f, [](const score_file&) { return true; }, tries, turns, [&] { return ++asked > 3; }, &stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(tries, 3);
    // n may stay equal, since an accepted step can shrink something else; the next check makes
    // sure that some step was kept.
    EXPECT_LE(kept.n, f.n);
    EXPECT_FALSE(kept == f);
}

}  // namespace
}  // namespace quibbet::stress
