/*
 * Gives a case its score file, either drawn here or parsed from what the user's generator prints.
 * A generator run is judged in order: how it ended, how much it printed, whether that parses, and
 * whether the scores fit; the first failure throws user_error with the command to repeat it.
 */
#include "stress/search/generate.hpp"

#include <string>

#include "stress/check/verdict.hpp"
#include "stress/errors.hpp"
#include "stress/finding/finding_text.hpp"

namespace quibbet::stress {

namespace {

score_file generated(const setup& s, checker& c, long long k) {
    const std::string seed = std::to_string(s.o.seed), number = std::to_string(k);
    const long long most = verdict::most_input(most_generated);
    const run_result r = c.run_printing(s.gen, {seed, number}, most);
    const std::string who = "the generator '" + s.gen + "' ";
    const std::string where =
        " on seed " + seed + ", case " + number + " (" + quoted(s.gen) + " " + seed + " " + number + ")";
    const std::string errors = r.err.empty() ? "" : ": '" + first_line(r.err) + "'";
    char timeout[32];
    // %g keeps the number short: 2 prints as "2" and 0.5 as "0.5", where std::to_string would add
    // trailing zeros.
    std::snprintf(timeout, sizeof timeout, "%g", s.o.timeout);
    switch (r.how) {
        case run_result::end::timed_out:
            throw user_error(who + "runs past the " + timeout + " s timeout of processor time" + where);
        case run_result::end::waited:
            throw user_error(who + "waits for something (it used " + took(r.cpu_seconds) + " of processor time in " +
                             took(r.seconds) + ")" + where);
        case run_result::end::over_memory:
            throw user_error(who + "uses more than " + mib(s.memory) + " of memory" + where);
        case run_result::end::too_many: throw user_error(who + "has too many processes at once" + where);
        case run_result::end::signalled:
            // A run ended by a signal after printing too much leaves the switch, so the size check
            // below reports the output limit and not the signal.
            if (!r.too_large) throw user_error(who + "is ended by " + signal_name(r.code) + where + errors);
            break;
        case run_result::end::exited:
            if (r.code != 0) throw user_error(who + "exits with status " + std::to_string(r.code) + where + errors);
            break;
    }
    if (r.too_large || r.out_size > most)
        throw user_error(who + "prints more than " + std::to_string(most) + " bytes" + where);
    score_file f;
    if (const std::string what = parse_turns(r.out, f, s.o.large); !what.empty())
        throw user_error(who + "prints no score file" + where + ": " + what);
    // Tighter than the bound parse_turns keeps with `all`: 99999 positions in 12 turns are 1199988
    // scores and pass, 13 turns are 1299987 and do not. The product is taken in long long so that
    // it cannot overflow int.
    if (static_cast<long long>(f.n) * f.m > most_generated)
        throw user_error(who + "prints a file of " + std::to_string(static_cast<long long>(f.n) * f.m) +
                         " scores, more than the " + std::to_string(most_generated) + " a run has room for" + where);
    return f;
}

}  // namespace

score_file case_file(const setup& s, checker& c, long long k, bool twice) {
    if (s.gen.empty()) return s.draw_case(k);
    score_file f = generated(s, c, k);
    // The second run happens only when `twice` is set. The parsed files are compared, not the raw
    // output, so without --large the turns after the third play no part.
    if (twice && generated(s, c, k).text() != f.text())
        throw user_error("the generator '" + s.gen + "' prints another file each time on seed " +
                         std::to_string(s.o.seed) + ", case " + std::to_string(k) +
                         ": a file must come from its seed and case alone, so that a finding replays");
    return f;
}

}  // namespace quibbet::stress
