// The fast solver's counting on stdio streams (the pass itself: driver.hpp).
//
// For each right end i the window queue's front gives the best admissible
// span ending at i; the incumbent keeps the best of them by the shared rule,
// and the turn's winner is added to the Fenwick counter. O(n) per turn
// besides two counter updates; O(n log n) for the count list.
#pragma once

#include <cstdio>
#include <string>

#include "fast/limits.hpp"

namespace quibbet::fast {

// Reads a whole score file from `in` and accumulates every turn's best span.
// Returns an empty string, or what is wrong with the input (the counts are
// then meaningless). n holds the position count afterwards.
std::string count(std::FILE* in);

// Writes the count list of the last successful count() to `out`.
void put(std::FILE* out);

}  // namespace quibbet::fast
