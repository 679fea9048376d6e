// A score file as quibbet_stress draws, shrinks and writes it: the header
// n, m, t, then m turns of n scores (m = 3 in the default mode, as the
// brute-force solver reads three).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quibbet::stress {

constexpr int turns = 3;  // the turns the brute-force solver reads

// The most a score file of all its turns may hold, an empty turn (of no
// positions) counting as one score: some 120 MB of text, where a drawn
// file holds at most 1.2 million.
constexpr long long most_scores = 10000000;

struct score_file {
    int n = 0;
    int t = 0;
    std::vector<int> scores;  // turn by turn: m * n values
    int m = turns;

    int& at(int turn, int i) { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }
    int at(int turn, int i) const { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }

    // Laid out as the generator lays a file out: the header line "n m t",
    // then one line a turn, each score followed by one space.
    std::string text() const;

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

    bool operator==(const score_file& o) const { return n == o.n && m == o.m && t == o.t && scores == o.scores; }
};

// A score file's turns: all of them (`all`, at most most_scores), or its
// first three with the header's m cut to 3. Returns an empty string and
// sets f, or what is wrong: text that is not such a score file, or one
// outside what the solvers (or, with `all`, this program) hold.
std::string parse_turns(const std::string& text, score_file& f, bool all);

// The same, read from the file `name`; a read that fails gives the
// system's reason ("Is a directory").
std::string read_turns(const std::string& name, score_file& f, bool all);

}  // namespace quibbet::stress
