#include "common/score.hpp"

namespace quibbet {

std::string header_problem(int n, int m, int t, int most, bool uses_m) {
    if (n < 0) return "header: n = " + std::to_string(n) + " is negative";
    if (n > most)
        return "header: n = " + std::to_string(n) + " is above the " + std::to_string(most) +
               " positions this program holds";
    if (uses_m && m < 0) return "header: m = " + std::to_string(m) + " is negative";
    if (t < 0) return "header: t = " + std::to_string(t) + " is negative";
    return {};
}

std::string short_header(int k) {
    return std::string("header is incomplete: it ends before ") + header_names[k];
}

std::string short_turn(int turn, int turns, int got, int n) {
    return "input ends in turn " + std::to_string(turn) + " of " + std::to_string(turns) + " after " +
           std::to_string(got) + " of " + std::to_string(n) + " scores";
}

std::string bad_header(int k, const char* what) {
    return std::string("header: ") + header_names[k] + " is not " + what;
}

std::string bad_score(int turn, int i, int n, const char* what) {
    return "turn " + std::to_string(turn) + ": score " + std::to_string(i) + " of " + std::to_string(n) +
           " is not " + what;
}

}  // namespace quibbet
