// A score file as quibbet_stress draws, shrinks and writes it: the header
// n, m, t, then m turns of n scores (m = 3 in the default mode, as the
// brute-force solver reads three).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/score.hpp"

namespace quibbet::stress {

constexpr int turns = brute_turns;  // the turns the brute-force solver reads

// The most a score file of all its turns may hold, an empty turn (of no
// positions) counting as one score: some 120 MB of text, where a drawn
// file holds at most 1.2 million.
constexpr long long most_scores = 10000000;

// How a score file's numbers are laid out. Readers take any white space
// between numbers alike; a solver's own reader may not, so a share of the
// drawn files is laid out otherwise than the generator lays a file out
// (the plain layout: the header line "n m t", then one line a turn, each
// score followed by one space, LF line ends).
struct layout {
    enum class line_end {
        lf,    // LF
        crlf,  // CR LF
        cr,    // a CR alone, no LF
    };
    enum class gap {
        space,   // one space between numbers
        tab,     // a TAB
        spaces,  // runs of two or three spaces
        mixed,   // spaces and TABs mixed
        vt,      // a VT (vertical tab)
        ff,      // an FF (form feed)
    };
    enum class blank {
        none,
        first,  // a blank line after the first line (the header's)
        last,   // a blank line after the last line
        every,  // a blank line after every line
    };
    enum class ending {
        line_end,  // the last line ends with its line end
        space,     // no line end at the end: the last score's space, or one
        digit,     // the file ends right after its last digit
    };
    line_end eol = line_end::lf;  // how lines end
    gap between = gap::space;     // what stands between numbers
    bool one_line = false;        // every number on one line
    bool bare_ends = false;       // no space after a line's last number
    blank blanks = blank::none;   // blank lines
    bool leading = false;         // a space before the first number
    ending end = ending::line_end;

    bool plain() const { return *this == layout{}; }
    bool operator==(const layout& o) const {
        return eol == o.eol && between == o.between && one_line == o.one_line && bare_ends == o.bare_ends &&
               blanks == o.blanks && leading == o.leading && end == o.end;
    }
    bool operator!=(const layout& o) const { return !(*this == o); }

    // What this layout has that the plain one has not, in words ("CR LF
    // line ends and TABs between numbers"), each byte of its own named as
    // the report spells it ("VTs (\v) between numbers"); empty when plain.
    std::string features() const;
    // The layouts with one of those things taken back to the plain one's,
    // or to fewer bytes of it (a blank line after every line: after one).
    std::vector<layout> simpler() const;
};

struct score_file {
    int n = 0;
    int t = 0;
    std::vector<int> scores;  // turn by turn: m * n values
    int m = turns;
    layout form;      // how text() lays it out
    std::string raw;  // a file given: its bytes as they are (text() is
                      // these); a file made from it (a part, a turn) has
                      // none, and takes `form`, the nearest layout

    int& at(int turn, int i) { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }
    int at(int turn, int i) const { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }

    // The file's bytes: `raw`, or the numbers laid out in `form`.
    std::string text() const;

    // The same numbers, laid out plainly (no raw bytes).
    score_file plainly() const;

    // The same on one line, turns separated by " / ", for a progress note;
    // cut with "..." past `most` characters.
    std::string line(std::size_t most = 400) const;

    // Without the positions from..to-1 (0-based) in every turn; without
    // the turns from..to-1; with only the positions from..to-1.
    score_file without(int from, int to) const;
    score_file without_turns(int from, int to) const;
    score_file part(int from, int to) const;

    // The file of turn k alone (m = 1).
    score_file turn(int k) const;

    bool operator==(const score_file& o) const {
        return n == o.n && m == o.m && t == o.t && scores == o.scores && form == o.form && raw == o.raw;
    }
};

// A score file's turns: all of them (`all`, at most most_scores), or its
// first three with the header's m cut to 3. Returns an empty string and
// sets f, or what is wrong: text that is not such a score file, or one
// outside what the solvers (or, with `all`, this program) hold. f.raw
// keeps the bytes as they are: the whole text, or of a file of more than
// three turns (but with `all`) up to the end of the line of the third
// turn's last score, with the header's m written as 3. f.form is the
// layout nearest to those bytes.
std::string parse_turns(const std::string& text, score_file& f, bool all);

// The same, read from the file `name` (at most most_bytes of it); a read
// that fails gives the system's reason ("Is a directory").
constexpr long long most_bytes = 256LL << 20;
std::string read_turns(const std::string& name, score_file& f, bool all);

}  // namespace quibbet::stress
