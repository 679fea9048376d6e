/*
 * Converts score files between text and memory, and cuts smaller ones out of larger ones. The
 * scores lie in one flat array, turn after turn with n to a turn, and the cutting functions keep n
 * and m in step with it. For reading, parse_turns() and read_turns() differ only in where
 * characters come from: both hand a source to parse(), which pulls integers through tokens and
 * checks them. An empty string returned means success, anything else says what is wrong.
 */
#include "stress/score_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace quibbet::stress {

namespace {

// "n m t": appended piece by piece (g++ 12 warns wrongly on some string
// concatenations at -O3).
std::string header_of(int n, int m, int t) {
    std::string s = std::to_string(n);
    s += ' ';
    s += std::to_string(m);
    s += ' ';
    s += std::to_string(t);
    return s;
}

}  // namespace

// Each score is followed by a space, the last one too: n = 2, m = 1, t = 5 with scores 3 and 4
// gives "2 1 5", then "3 4 ". With n = 0 each turn is an empty line.
std::string score_file::text() const {
    std::string s = header_of(n, m, t);
    s += '\n';
    for (int k = 0; k < m; ++k) {
        for (int i = 0; i < n; ++i) {
            s += std::to_string(at(k, i));
            s += ' ';
        }
        s += '\n';
    }
    return s;
}

// For messages: the loops stop as soon as the text is longer than `most`, so a huge file costs
// little. A cut text is `most` characters plus " ...", so up to four longer than the limit.
std::string score_file::line(std::size_t most) const {
    std::string s = header_of(n, m, t);
    for (int k = 0; k < m && s.size() <= most; ++k) {
        s += k == 0 ? " | " : " / ";
        for (int i = 0; i < n && s.size() <= most; ++i) {
            if (i != 0) s += ' ';
            s += std::to_string(at(k, i));
        }
    }
    if (s.size() > most) {
        s.resize(most);
        s += " ...";
    }
    return s;
}

// Drops positions from..to-1 out of every turn, so the turns stay equally long. With n = 5, from =
// 1 and to = 3, positions 0, 3 and 4 stay and n becomes 3. Needs 0 <= from <= to <= n.
score_file score_file::without(int from, int to) const {
    score_file f;
    f.n = n - (to - from);
    f.m = m;
    f.t = t;
    f.scores.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(f.n));
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < n; ++j)
            if (j < from || j >= to) f.scores.push_back(at(k, j));
    return f;
}

// The counterpart of without(): keeps just the half-open range from..to-1 of every turn.
score_file score_file::part(int from, int to) const {
    score_file f;
    f.n = to - from;
    f.m = m;
    f.t = t;
    f.scores.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(f.n));
    for (int k = 0; k < m; ++k)
        for (int j = from; j < to; ++j) f.scores.push_back(at(k, j));
    return f;
}

// Whole turns are contiguous, so one erase does it: with n = 4, from = 1 and to = 3, the elements
// 4 to 11 go and m drops by two. The cast comes before the multiplication to keep the offset from
// overflowing an int.
score_file score_file::without_turns(int from, int to) const {
    score_file f = *this;
    const auto first = f.scores.begin() + static_cast<std::ptrdiff_t>(from) * n;
    f.scores.erase(first, first + static_cast<std::ptrdiff_t>(to - from) * n);
    f.m -= to - from;
    return f;
}

score_file score_file::turn(int k) const {
    score_file f;
    f.n = n;
    f.m = 1;
    f.t = t;
    const auto first = scores.begin() + static_cast<std::ptrdiff_t>(k) * n;
    f.scores.assign(first, first + n);
    return f;
}

namespace {

// The range from tab to carriage return also takes in newline, vertical tab and form feed,
// whatever the locale.
bool space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The tokens of a score file, from any source of characters (`next`
// gives the next one, or EOF).
template <class Next>
class tokens {
public:
    explicit tokens(Next next) : next_(next) {}

    // The next white-space separated token as a 32-bit integer. 1: a
    // number; 0: the end of the text; -1: not a 32-bit integer. A token
    // longer than any number is cut short, so that endless text without
    // white space (a device of zeros, say) ends here too.
    int next_int(int& x) {
        int c = next_();
        while (c != EOF && space(c)) c = next_();
        if (c == EOF) return 0;
        // Room for 23 characters and the terminator. The 24th character marks the token as cut,
        // even if it is all leading zeros.
        char token[24];
        std::size_t len = 0;
        bool cut = false;
        for (; c != EOF && !space(c); c = next_()) {
            if (len + 1 < sizeof token)
                token[len++] = static_cast<char>(c);
            else
                cut = true;
            if (cut) break;
        }
        token[len] = '\0';
        if (cut) return -1;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(token, &end, 10);
        // strtoll() reports overflow only through errno, which is why it is cleared first. The
        // length comparison catches a zero byte inside the token, where strtoll() would stop as if
        // at the end. So "12x" and 2147483648 are both refused.
        if (*end != '\0' || end == token || errno != 0 || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max() || std::strlen(token) != len)
            return -1;
        x = static_cast<int>(v);
        return 1;
    }

private:
    Next next_;
};

// With `all` every turn the header announces is read; without it only the first `turns` are, and
// the header must announce at least that many. Text after the last score read is not looked at.
template <class Next>
std::string parse(Next next, score_file& f, bool all) {
    tokens<Next> in(next);
    int header[3] = {0, 0, 0};
    const char* const names[] = {"n", "m", "t"};
    for (int k = 0; k < 3; ++k) {
        const int got = in.next_int(header[k]);
        if (got == 0) return std::string("the header ends before ") + names[k];
        if (got < 0) return std::string("header: ") + names[k] + " is not a 32-bit integer";
    }
    const int n = header[0], m = header[1], t = header[2];
    if (n < 0 || m < 0 || t < 0) return "header: a negative value";
    if (n > 99999) return "header: n = " + std::to_string(n) + " is above the 99999 positions the fast solver holds";
    if (!all && m < turns) return "it holds " + std::to_string(m) + " turns; the brute-force solver reads three";
    // Multiplied as long long, since the product of two ints may not fit in one. Counting an empty
    // turn as one bounds m even when n is 0.
    if (all && static_cast<long long>(m) * (n > 0 ? n : 1) > most_scores)
        return "it holds " + std::to_string(m) + " turns of " + std::to_string(n) + " positions, more than the " +
               std::to_string(most_scores) + " scores this program takes (an empty turn counts as one)";
    score_file g;
    g.n = n;
    g.t = t;
    g.m = all ? m : turns;
    for (int k = 0; k < g.m; ++k) {
        // Grown a turn at a time, so a header that promises far more than the text holds does not
        // claim the memory up front. The references from at() stay valid because nothing resizes
        // within a turn.
        g.scores.resize(g.scores.size() + static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int got = in.next_int(g.at(k, i));
            if (got == 0)
                return "it ends in turn " + std::to_string(k + 1) + " after " + std::to_string(i) + " of " +
                       std::to_string(n) + " scores";
            if (got < 0)
                return "turn " + std::to_string(k + 1) + ": score " + std::to_string(i + 1) +
                       " is not a 32-bit integer";
        }
    }
    // Only a complete parse reaches this, so on any error the caller's f is left as it was.
    f = std::move(g);
    return {};
}

}  // namespace

std::string parse_turns(const std::string& text, score_file& f, bool all) {
    std::size_t pos = 0;
    // The cast keeps a byte of 255 from looking like EOF where char is signed.
    return parse([&]() { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : EOF; }, f, all);
}

std::string read_turns(const std::string& name, score_file& f, bool all) {
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return std::strerror(errno);
    int err = 0;
    std::string what = parse(
        [&]() {
            const int c = std::getc(in);
            // getc() returns EOF for a failed read as well as at the end. The error is noted here,
            // before fclose() can change errno, and later replaces the message parse() gives for a
            // text that seems to end early.
            if (c == EOF && std::ferror(in)) err = errno != 0 ? errno : EIO;
            return c;
        },
        f, all);
    std::fclose(in);
    // A read that failed is the system's word, not the text's.
    if (err != 0) return std::strerror(err);
    return what;
}

}  // namespace quibbet::stress
