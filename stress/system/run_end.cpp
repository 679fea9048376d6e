#include "stress/system/run_end.hpp"

#include <algorithm>

namespace quibbet::stress {

namespace {

// It waits for something, as far as the look can tell (run_end.hpp).
bool waits(const look& l) {
    if (l.scheduled_known) return l.scheduled < l.wall / 2 && !l.busy;
    return l.processor < l.wall / 10;
}

next_step ending(run_result::end how) {
    next_step s;
    s.ends = true;
    s.how = how;
    return s;
}

}  // namespace

run_end::run_end(const run_limits& limits, look_pace pace)
    : cpu_(limits.cpu),
      wall_(limits.wall),
      memory_(limits.memory),
      processes_(limits.processes),
      pace_(pace),
      next_(after(0)),
      bound_(limits.wall),
      ceiling_(std::max(limits.most_wall, limits.wall)) {}

double run_end::after(double processor) const {
    return std::min(pace_.most, std::max(pace_.least, (cpu_ - processor) / 2));
}

next_step run_end::decide(const look& l) {
    if (l.processor >= cpu_) return ending(run_result::end::timed_out);
    // Memory as judges report it, a process's peak; and, to keep the
    // machine's, all of them together, with room for the pages they share
    // (which each one counts).
    if (memory_ > 0 && l.memory_known && (l.largest > memory_ || l.resident > 4 * memory_)) {
        next_step s = ending(run_result::end::over_memory);
        s.memory = l.largest > memory_ ? l.largest : l.resident;
        return s;
    }
    if (l.processes_known && l.processes > processes_) return ending(run_result::end::too_many);
    if (at_bound(l.wall)) {
        if (waits(l)) return ending(run_result::end::waited);
        if (l.wall >= ceiling_) {
            // Held back past the most it is given. Where a look cannot
            // tell a run held back from one that waits, it waited.
            next_step s = ending(run_result::end::waited);
            s.too_busy = l.scheduled_known;
            return s;
        }
        bound_ = l.wall + wall_;  // held back, not waiting: another while
    }
    next_step s;
    s.after = after(l.processor);
    next_ = l.wall + s.after;
    return s;
}

bool folder_full(long long room) { return room >= 0 && room < (64 << 10); }

}  // namespace quibbet::stress
