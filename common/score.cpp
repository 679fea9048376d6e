/*
 * Builds the texts for faults in a score file and returns them to the caller without printing. The
 * caller tells an accepted header from a refused one by whether the message is empty.
 */
#include "common/score.hpp"

namespace quibbet {

message header_problem(int n, int m, int t, int most, bool uses_m) {
    message what;
    if (n < 0) return what << "header: n = " << n << " is negative";
    // With most = 99999, n = 99999 passes and 100000 is refused.
    if (n > most) return what << "header: n = " << n << " is above the " << most << " positions this program holds";
    if (uses_m && m < 0) return what << "header: m = " << m << " is negative";
    if (t < 0) return what << "header: t = " << t << " is negative";
    return what;
}

message short_header(int k) { return message("header is incomplete: it ends before ") << header_names[k]; }

// got counts complete scores: input ending at score 3 of 5 gives "after 2 of 5 scores".
message short_turn(int turn, int turns, int got, int n) {
    return message("input ends in turn ") << turn << " of " << turns << " after " << got << " of " << n << " scores";
}

message bad_header(int k, const char* what) { return message("header: ") << header_names[k] << " is not " << what; }

message bad_score(int turn, int i, int n, const char* what) {
    return message("turn ") << turn << ": score " << i << " of " << n << " is not " << what;
}

}  // namespace quibbet
