#include "stress/score_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace quibbet::stress {

namespace {

// "n 3 t": appended piece by piece (g++ 12 warns wrongly on some string
// concatenations at -O3).
std::string header_of(int n, int t) {
    std::string s = std::to_string(n);
    s += ' ';
    s += std::to_string(turns);
    s += ' ';
    s += std::to_string(t);
    return s;
}

}  // namespace

std::string score_file::text() const {
    std::string s = header_of(n, t);
    s += '\n';
    for (int k = 0; k < turns; ++k) {
        for (int i = 0; i < n; ++i) {
            s += std::to_string(at(k, i));
            s += ' ';
        }
        s += '\n';
    }
    return s;
}

std::string score_file::line() const {
    std::string s = header_of(n, t);
    for (int k = 0; k < turns; ++k) {
        s += k == 0 ? " | " : " / ";
        for (int i = 0; i < n; ++i) {
            if (i != 0) s += ' ';
            s += std::to_string(at(k, i));
        }
    }
    return s;
}

score_file score_file::without(int i) const {
    score_file f;
    f.n = n - 1;
    f.t = t;
    for (int k = 0; k < turns; ++k)
        for (int j = 0; j < n; ++j)
            if (j != i) f.scores.push_back(at(k, j));
    return f;
}

namespace {

// The next white-space separated token of `text` from `pos` as a 32-bit
// integer. 1: a number; 0: the end of the text; -1: not a 32-bit integer.
int next_int(const std::string& text, std::size_t& pos, int& x) {
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    if (pos == text.size()) return 0;
    const std::size_t start = pos;
    while (pos < text.size() && !(text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    const std::string token = text.substr(start, pos - start);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (*end != '\0' || end == token.c_str() || errno != 0 || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return -1;
    x = static_cast<int>(v);
    return 1;
}

}  // namespace

std::string parse_first_turns(const std::string& text, score_file& f) {
    std::size_t pos = 0;
    int header[3] = {0, 0, 0};
    const char* const names[] = {"n", "m", "t"};
    for (int k = 0; k < 3; ++k) {
        const int got = next_int(text, pos, header[k]);
        if (got == 0) return std::string("the header ends before ") + names[k];
        if (got < 0) return std::string("header: ") + names[k] + " is not a 32-bit integer";
    }
    const int n = header[0], m = header[1], t = header[2];
    if (n < 0 || m < 0 || t < 0) return "header: a negative value";
    if (n > 99999) return "header: n = " + std::to_string(n) + " is above the 99999 positions the fast solver holds";
    if (m < turns) return "it holds " + std::to_string(m) + " turns; the brute-force solver reads three";
    f = score_file{};
    f.n = n;
    f.t = t;
    f.scores.resize(static_cast<std::size_t>(turns) * static_cast<std::size_t>(n));
    for (int k = 0; k < turns; ++k)
        for (int i = 0; i < n; ++i) {
            const int got = next_int(text, pos, f.at(k, i));
            if (got == 0)
                return "it ends in turn " + std::to_string(k + 1) + " after " + std::to_string(i) + " of " +
                       std::to_string(n) + " scores";
            if (got < 0)
                return "turn " + std::to_string(k + 1) + ": score " + std::to_string(i + 1) +
                       " is not a 32-bit integer";
        }
    return {};
}

}  // namespace quibbet::stress
