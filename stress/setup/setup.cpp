#include "stress/setup/setup.hpp"

#include <cstdint>

#include "stress/case/draw.hpp"

namespace quibbet::stress {

score_file setup::draw_case(long long k) const {
    return o.large ? draw_large(o.seed, static_cast<std::uint64_t>(k), o.max_n)
                   : draw(o.seed, static_cast<std::uint64_t>(k), o.max_n);
}

}  // namespace quibbet::stress
