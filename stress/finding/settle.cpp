/*
 * Fails at the first check that shows another kind; being stopped counts as holding, and `cut`
 * tells the caller so.
 */
#include "stress/finding/settle.hpp"

namespace quibbet::stress {

bool settle(checks& c, const score_file& f, const verdict& v, const std::function<bool()>& stop, bool* cut) {
    for (int k = 0; k < settle_checks; ++k) {
        if (stop && stop()) {
            if (cut) *cut = true;
            return true;
        }
        if (!c.check(f).same_kind(v)) return false;
    }
    return true;
}

}  // namespace quibbet::stress
