// A score file of three turns, as quibbet_stress draws, shrinks and writes
// it: the header n, 3, t, then three turns of n scores.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quibbet::stress {

constexpr int turns = 3;  // the turns the brute-force solver reads

struct score_file {
    int n = 0;
    int t = 0;
    std::vector<int> scores;  // turn by turn: 3 * n values

    int& at(int turn, int i) { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }
    int at(int turn, int i) const { return scores[static_cast<std::size_t>(turn) * static_cast<std::size_t>(n) + i]; }

    // Laid out as the generator lays a file out: the header line "n 3 t",
    // then one line a turn, each score followed by one space.
    std::string text() const;

    // The same on one line, turns separated by " / ", for a progress note.
    std::string line() const;

    // Without position i (0-based) in every turn.
    score_file without(int i) const;

    bool operator==(const score_file& o) const { return n == o.n && t == o.t && scores == o.scores; }
};

// A score file's first three turns, header m = 3. Returns an empty string
// and sets f, or what is wrong: text that is not a score file of at least
// three turns, or one outside what both solvers hold.
std::string parse_first_turns(const std::string& text, score_file& f);

// The same, read from the file `name`; a read that fails gives the
// system's reason ("Is a directory").
std::string read_first_turns(const std::string& name, score_file& f);

}  // namespace quibbet::stress
