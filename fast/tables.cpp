// The fast solver's two large tables, defined once, in static storage. Not
// inline variables: those some toolchains (MinGW-w64) lay out as data in
// the program file, 1.6 MB of zeros, where these take no room in it.
#include "fast/driver.hpp"

namespace quibbet::fast {

unsigned sum[maxn];
monotonous_queue s;

}  // namespace quibbet::fast
