// The drawn files, without processes: each valid and repeatable, spread
// over the sizes and shapes the format allows, each layout drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <set>

#include "common/score.hpp"

#include "stress/case/draw.hpp"

namespace quibbet::stress {
namespace {

TEST(Draw, FilesAreValidRepeatableAndSpread) {
    std::set<std::string> seen;
    int tied_t = 0, huge_t = 0, extremes = 0, empty = 0;
    for (std::uint64_t k = 1; k <= 2000; ++k) {
        const score_file f = draw(42, k, 10);
        ASSERT_GE(f.n, 0);
        ASSERT_LE(f.n, 10);
        ASSERT_GE(f.t, 0);
        ASSERT_LE(static_cast<long long>(f.n) + f.t, INT_MAX);
        ASSERT_EQ(f.scores.size(), static_cast<std::size_t>(3 * f.n));
        ASSERT_EQ(draw(42, k, 10), f) << "case " << k << " is not repeatable";
        seen.insert(f.text());
        tied_t += f.t == f.n;
        huge_t += f.t == INT_MAX - f.n;
        empty += f.n == 0;
        for (const int v : f.scores) extremes += v == INT_MIN || v == INT_MAX;
    }
    EXPECT_GT(seen.size(), 1500u);
    EXPECT_GT(tied_t, 100);
    EXPECT_GT(huge_t, 100);
    EXPECT_GT(empty, 20);
    EXPECT_GT(extremes, 100);
    // Nearby seeds and cases give unrelated files.
    EXPECT_NE(draw(42, 1, 10).text(), draw(43, 1, 10).text());
    EXPECT_NE(case_seed(42, 1), case_seed(42, 2));
    EXPECT_NE(case_seed(42, 1), case_seed(43, 1));
}

// Each shape of a turn the drawn files have (README's list: constant, all
// zero, all negative, all positive, rising, falling, the 32-bit limits)
// is drawn, each in about one turn of twelve. Told apart on turns of 20
// positions or more, where no other shape gives it by chance; a turn all
// negative or all positive in no order, as a rising or falling one is a
// shape of its own.
TEST(Draw, EveryShapeOfATurnIsDrawn) {
    struct facts {
        bool same = true, rising = true, falling = true, negative = true, positive = true, zero = true, limits = true,
             a_limit = false;
    };
    const struct {
        const char* what;
        bool (*is)(const facts&);
    } shapes[] = {
        {"constant", [](const facts& t) { return t.same && !t.zero; }},
        {"all zero", [](const facts& t) { return t.zero; }},
        {"all negative", [](const facts& t) { return t.negative && !t.rising && !t.falling; }},
        {"all positive", [](const facts& t) { return t.positive && !t.rising && !t.falling; }},
        {"rising", [](const facts& t) { return t.rising && !t.same; }},
        {"falling", [](const facts& t) { return t.falling && !t.same; }},
        {"the 32-bit limits", [](const facts& t) { return t.limits && t.a_limit; }},
    };
    int turns_seen = 0, seen[std::size(shapes)] = {};
    for (std::uint64_t k = 1; k <= 2000; ++k) {
        const score_file f = draw(42, k, 40);
        if (f.n < 20) continue;
        for (int turn = 0; turn < f.m; ++turn) {
            facts t;
            for (int i = 0; i < f.n; ++i) {
                const int v = f.at(turn, i), before = f.at(turn, i == 0 ? 0 : i - 1);
                t.same = t.same && v == f.at(turn, 0);
                t.rising = t.rising && v >= before;
                t.falling = t.falling && v <= before;
                t.negative = t.negative && v < 0;
                t.positive = t.positive && v > 0;
                t.zero = t.zero && v == 0;
                t.limits = t.limits && (v == INT_MIN || v == INT_MAX || (v >= -1 && v <= 1));
                t.a_limit = t.a_limit || v == INT_MIN || v == INT_MAX;
            }
            ++turns_seen;
            for (std::size_t s = 0; s < std::size(shapes); ++s) seen[s] += shapes[s].is(t);
        }
    }
    ASSERT_GT(turns_seen, 2000);
    for (std::size_t s = 0; s < std::size(shapes); ++s)
        EXPECT_GE(seen[s], turns_seen / 24) << shapes[s].what << ": " << seen[s] << " of " << turns_seen << " turns";
}

// Each way a drawn file's layout differs from the plain one is drawn, in
// one file in two hundred at least (about one in twenty, or forty for a
// kind of a way: a VT, a blank line after the first line alone): a reader
// that refuses a CR alone, a VT or an FF is found as one that refuses CR
// LF line ends is.
TEST(Draw, EveryWayOfALayoutIsDrawn) {
    const struct {
        const char* what;
        bool (*is)(const layout&);
    } ways[] = {
        {"CR LF line ends", [](const layout& l) { return l.eol == layout::line_end::crlf; }},
        {"line ends of a CR alone", [](const layout& l) { return l.eol == layout::line_end::cr; }},
        {"TABs", [](const layout& l) { return l.between == layout::gap::tab; }},
        {"runs of spaces", [](const layout& l) { return l.between == layout::gap::spaces; }},
        {"spaces and TABs mixed", [](const layout& l) { return l.between == layout::gap::mixed; }},
        {"VTs", [](const layout& l) { return l.between == layout::gap::vt; }},
        {"FFs", [](const layout& l) { return l.between == layout::gap::ff; }},
        {"one line", [](const layout& l) { return l.one_line; }},
        {"bare line ends", [](const layout& l) { return l.bare_ends; }},
        {"blank lines", [](const layout& l) { return l.blanks == layout::blank::every; }},
        {"a blank line after the first", [](const layout& l) { return l.blanks == layout::blank::first; }},
        {"a blank line at the end", [](const layout& l) { return l.blanks == layout::blank::last; }},
        {"a space first", [](const layout& l) { return l.leading; }},
        {"no line end at the end", [](const layout& l) { return l.end == layout::ending::space; }},
        {"the end at the last digit", [](const layout& l) { return l.end == layout::ending::digit; }},
    };
    const int files = 4000;
    int seen[std::size(ways)] = {};
    for (std::uint64_t k = 1; k <= files; ++k) {
        const layout l = draw(42, k, 10).form;
        for (std::size_t w = 0; w < std::size(ways); ++w) seen[w] += ways[w].is(l);
    }
    for (std::size_t w = 0; w < std::size(ways); ++w)
        EXPECT_GE(seen[w], files / 200) << ways[w].what << ": " << seen[w] << " of " << files << " files";
}

// Now and then (about one file in twelve) a large file holds a run of
// more than 32768 scores near 2^31 - 1 in one turn, which one span may
// hold: a total past 2^46.
TEST(Draw, ALargeFileNowAndThenHoldsALongRunNearTheLargest) {
    const int files = 120;
    int with_run = 0;
    for (std::uint64_t k = 1; k <= files; ++k) {
        const score_file f = draw_large(5, k, fast_positions);
        int longest = 0;
        for (int turn = 0; turn < f.m; ++turn)
            for (int i = 0, run = 0; i < f.n; ++i) {
                run = f.at(turn, i) >= INT_MAX - 15 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        with_run += longest > 32768 && f.t >= longest;
    }
    EXPECT_GE(with_run, files / 40);
}

// What a seed draws, pinned: the first files of one seed in each mode (n,
// t, m and a checksum of their bytes, FNV-1a), so that a replay line
// printed by this version (--seed S --cases K) reaches the same file. A
// change of the drawing changes these, and with them what every replay
// line printed before it reaches: one to say where it is released.
TEST(Draw, WhatASeedDrawsIsPinned) {
    struct file {
        int n, t, m;
        std::uint64_t checksum;
    };
    auto fnv1a = [](const std::string& s) {
        std::uint64_t h = 14695981039346656037ull;
        for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return h;
    };
    const struct {
        const char* mode;
        score_file (*draw)(std::uint64_t seed, std::uint64_t k, int max_n);
        std::uint64_t seed;
        int max_n;
        std::vector<file> first;
    } rows[] = {
        {"default",
         draw,
         7,
         10,
         {{7, 6, 3, 0x8086d02bbdb7afacull},
          {10, 7, 3, 0x94194da88a959006ull},
          {9, 8, 3, 0xb730d97b032eb186ull},
          {3, 4, 3, 0x5d44ef14ddd3c3b5ull}}},
        {"--large",
         draw_large,
         1,
         fast_positions,
         {{45511, 25072, 10, 0x7980ac560bfecd4full},
          {10420, 42, 20, 0x348711022e778779ull},
          {99999, 100000, 5, 0x0a63b685a304a28bull}}},
    };
    for (const auto& r : rows)
        for (std::size_t k = 0; k < r.first.size(); ++k) {
            const score_file f = r.draw(r.seed, k + 1, r.max_n);
            const file& want = r.first[k];
            EXPECT_EQ(f.n, want.n) << r.mode << ", case " << k + 1;
            EXPECT_EQ(f.t, want.t) << r.mode << ", case " << k + 1;
            EXPECT_EQ(f.m, want.m) << r.mode << ", case " << k + 1;
            EXPECT_EQ(fnv1a(f.text()), want.checksum) << r.mode << ", case " << k + 1;
        }
}

}  // namespace
}  // namespace quibbet::stress
