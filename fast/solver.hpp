// The fast solver's counting on stdio streams: the pass of driver.hpp fed
// by read, and its count list written with write.
#pragma once

#include <cstdio>

#include "common/message.hpp"

namespace quibbet::fast {

// Reads a whole score file from `in` and accumulates every turn's best span.
// Returns an empty message, or what is wrong with the input (the counts are
// then meaningless). n holds the position count afterwards.
message count(std::FILE* in);

// Writes the count list of the last successful count() to `out`; the
// caller checks the stream.
void write_counts(std::FILE* out);

}  // namespace quibbet::fast
