// The score file generator: 10 positions, 10 turns, t = 10, drawn from the
// standard library's generator seeded with a fixed value, so a platform
// always writes the same file.
//
// Layout: the header line "10 10 10", then one line per turn in which every
// score is followed by one space. Each score takes two draws: rand() % 1000000
// for the magnitude, then a sign that is negative when rand() % 3 == 0.
#pragma once

#include <cstdio>

namespace quibbet::gen {

constexpr int n = 10;
constexpr int m = 10;
constexpr int t = 10;
constexpr unsigned seed = 4646;

// Seeds the generator and writes the whole score file to `out`.
void generate(std::FILE* out);

}  // namespace quibbet::gen
