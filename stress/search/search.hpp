// The search: drawn cases 1, 2, ... compared side by side by several jobs,
// until the cases or the time run out or a case shows a finding.
#pragma once

#include <functional>

#include "stress/check/checker.hpp"
#include "stress/setup/setup.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

struct search_result {
    long long first = 0;                       // the lowest case that shows a finding (or a
                                               // fault of the reference); 0 when none does
    verdict::kind what = verdict::kind::none;  // what it showed then
    int code = 0;
    long long done = 0;  // the cases compared
};

// Cases are taken in order from `from` on, and every case below the lowest
// finding is compared to its end, so the result does not depend on `jobs`;
// none starts once the time is up (setup::time_up). `tick` runs about ten
// times a second meanwhile when `ticking` (progress), with the cases done
// so far. Throws trouble, user_error or stopped.
search_result search(const setup& s, const folder& work, int jobs, long long from, bool ticking,
                     const std::function<void(long long done)>& tick);

}  // namespace quibbet::stress
