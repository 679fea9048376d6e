// The score files quibbet_stress draws: valid files of three turns, spread
// so that faults show early.
//
// Case k of seed s is drawn from a generator seeded with a strong mix of
// both (splitmix64 over each), so nearby seeds and case numbers give
// unrelated files, and the same pair gives the same file on every system.
//   n: 0..max_n, small values weighted (a third of the files have n <= 3);
//   t: 0, 1, n - 1, n, n + 1, the largest the format allows (2^31 - 1 - n),
//      or any of 0..n + 2;
//   each turn: scores from -1..1, -3..3 or -9..9 (many equal totals), or
//      from the whole 32-bit range, or only the extremes -2^31, 2^31 - 1,
//      -1, 0 and 1; or a turn all of one value, all negative, all zero, all
//      positive, rising or falling;
//   one file in four laid out otherwise than plainly (score_file.hpp's
//      layout): CR LF line ends or those of a CR alone, TABs, runs of
//      spaces, VTs or FFs between numbers, every number on one line, no
//      space after a line's last number, blank lines (after every line,
//      the first or the last), a space first, no line end at the end or
//      none after the last digit.
#pragma once

#include <cstdint>

#include "stress/case/score_file.hpp"

namespace quibbet::stress {

// splitmix64: a small generator whose every output is a strong mix of its
// state.
class rng {
public:
    explicit rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in lo..hi (lo <= hi), without bias worth the name for these
    // small ranges and exact for the whole 32-bit one.
    long long in(long long lo, long long hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1u;
        return lo + static_cast<long long>(span == 0 ? next() : next() % span);
    }

private:
    std::uint64_t state_;
};

// The seed of case `k` of a run seeded with `seed`.
std::uint64_t case_seed(std::uint64_t seed, std::uint64_t k);

score_file draw(std::uint64_t seed, std::uint64_t k, int max_n);

// Case k of a large run: n up to max_n (most often near it), 1 to 40
// turns (often just past three; at most 1.2 million scores in all), t
// from 0 to beyond n, and the turns' shapes as above; one file in eight of
// more than 32768 positions has a run of more than 32768 scores near
// 2^31 - 1 in one turn, with t as long as the run at least.
score_file draw_large(std::uint64_t seed, std::uint64_t k, int max_n);

}  // namespace quibbet::stress
