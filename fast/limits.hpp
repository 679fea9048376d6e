// Capacity of the fast solver's tables: positions 1..n with n < maxn.
#pragma once

namespace quibbet::fast {

constexpr int maxn = 100000;

}  // namespace quibbet::fast
