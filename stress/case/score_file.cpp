/*
 * Turns a score file into text and back, and cuts smaller score files out of it. text() writes the
 * numbers in the layout `form` asks for, unless `raw` holds bytes to give back unchanged, so
 * whatever alters the numbers must leave `raw` empty. parse_turns and read_turns share one parser:
 * a source records each byte it hands out, tokens makes numbers of them and notes their offsets,
 * and parse checks the header before it reads any score. nearest_layout then describes those bytes
 * as a layout, testing its guess by writing the numbers again with text().
 */
#include "stress/case/score_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "common/io.hpp"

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

std::string score_file::text() const {
    if (!raw.empty()) return raw;
    std::string s;
    // Only an estimate, four characters a score; longer text makes the string grow.
    s.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(n) * 4 + 32);
    const char* const eol = form.eol == layout::line_end::crlf ? "\r\n"
                            : form.eol == layout::line_end::cr ? "\r"
                                                               : "\n";
    // Starts at 0 in each call, so the same numbers and form give the same bytes, which
    // nearest_layout's comparison relies on. Runs of spaces go 2, 3, 2, 3; mixed gaps repeat after
    // four.
    std::size_t gaps = 0;  // for the runs' pattern
    auto gap = [&] {
        static const char* const mixed[] = {" \t", "\t", "  ", "\t "};
        switch (form.between) {
            case layout::gap::space: s += ' '; break;
            case layout::gap::tab: s += '\t'; break;
            case layout::gap::spaces: s += gaps % 2 == 0 ? "  " : "   "; break;
            case layout::gap::mixed: s += mixed[gaps % 4]; break;
            case layout::gap::vt: s += '\v'; break;
            case layout::gap::ff: s += '\f'; break;
        }
        ++gaps;
    };
    // On one line a gap stands in for the line end, and `blanks` then has no effect. A line that
    // is both first and last still gets a single blank line.
    auto line_end = [&](bool first, bool last) {
        if (form.one_line) {
            gap();
            return;
        }
        s += eol;
        if (form.blanks == layout::blank::every || (first && form.blanks == layout::blank::first) ||
            (last && form.blanks == layout::blank::last))
            s += eol;
    };
    if (form.leading) s += ' ';
    s += std::to_string(n);
    gap();
    s += std::to_string(m);
    gap();
    s += std::to_string(t);
    // With no turns the header's line is also the last, so a blank line asked for at the end goes
    // here.
    line_end(true, m == 0);
    for (int k = 0; k < m; ++k) {
        for (int i = 0; i < n; ++i) {
            s += std::to_string(at(k, i));
            // With bare_ends a turn's last score gets no gap of its own; line_end still follows
            // it, so two turns' numbers never run together.
            if (i + 1 < n || !form.bare_ends) gap();
        }
        line_end(false, k + 1 == m);
    }
    auto space = [](char c) { return is_space(static_cast<unsigned char>(c)); };
    switch (form.end) {
        case layout::ending::line_end:
            // Otherwise the last line_end call has already written the line end. On one line it
            // wrote a gap, which is removed first.
            if (form.one_line) {
                while (!s.empty() && space(s.back())) s.pop_back();
                s += eol;
            }
            break;
        case layout::ending::space:
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            // Once the line ends are gone, a digit may be last (bare_ends, or a header without
            // turns); the space is added only then.
            if (s.empty() || !space(s.back())) s += ' ';
            break;
        case layout::ending::digit:
            while (!s.empty() && space(s.back())) s.pop_back();
            break;
    }
    return s;
}

// The numbers stay; `raw` has to go as well, or text() would return the old bytes and ignore the
// new form.
score_file score_file::plainly() const {
    score_file f = *this;
    f.raw.clear();
    f.form = layout{};
    return f;
}

std::string layout::features() const {
    std::vector<std::string> w;
    if (eol == line_end::crlf) w.emplace_back("CR LF line ends");
    if (eol == line_end::cr) w.emplace_back("line ends of a CR alone (\\r, no LF)");
    switch (between) {
        case gap::space: break;
        case gap::tab: w.emplace_back("TABs between numbers"); break;
        case gap::spaces: w.emplace_back("runs of spaces between numbers"); break;
        case gap::mixed: w.emplace_back("spaces and TABs mixed between numbers"); break;
        case gap::vt: w.emplace_back("VTs (\\v) between numbers"); break;
        case gap::ff: w.emplace_back("FFs (\\f) between numbers"); break;
    }
    if (one_line) w.emplace_back("numbers all on one line");
    if (bare_ends) w.emplace_back("lines without a space after their last number");
    switch (blanks) {
        case blank::none: break;
        case blank::first: w.emplace_back("a blank line after the first line"); break;
        case blank::last: w.emplace_back("a blank line at the end"); break;
        case blank::every: w.emplace_back("blank lines"); break;
    }
    if (leading) w.emplace_back("a space before the first number");
    if (end == ending::space) w.emplace_back("missing line end at the end");
    if (end == ending::digit) w.emplace_back("end right after the last digit");
    std::string s;
    // The last feature is joined by "and", those before it by commas: "a", "a and b", "a, b and
    // c".
    for (std::size_t k = 0; k < w.size(); ++k) s += (k == 0 ? "" : k + 1 == w.size() ? " and " : ", ") + w[k];
    return s;
}

// Each candidate is this layout with one field changed. Besides going straight to the plain value,
// three fields can go part way: mixed gaps to spaces or TABs, blank lines everywhere to one at
// either end, a final digit to a final space. No step leads back, so taking them repeatedly comes
// to an end.
std::vector<layout> layout::simpler() const {
    std::vector<layout> v;
    const layout plain;
    auto with = [&](auto change) {
        layout l = *this;
        change(l);
        // A field that is already plain gives no candidate.
        if (l != *this) v.push_back(l);
    };
    with([&](layout& l) { l.eol = plain.eol; });
    with([&](layout& l) { l.between = plain.between; });
    if (between == gap::mixed) {
        with([&](layout& l) { l.between = gap::spaces; });
        with([&](layout& l) { l.between = gap::tab; });
    }
    with([&](layout& l) { l.one_line = plain.one_line; });
    with([&](layout& l) { l.bare_ends = plain.bare_ends; });
    with([&](layout& l) { l.blanks = plain.blanks; });
    if (blanks == blank::every) {
        with([&](layout& l) { l.blanks = blank::first; });
        with([&](layout& l) { l.blanks = blank::last; });
    }
    with([&](layout& l) { l.leading = plain.leading; });
    with([&](layout& l) { l.end = plain.end; });
    if (end == ending::digit) with([&](layout& l) { l.end = ending::space; });
    return v;
}

// For 2 turns of 3 scores: "3 2 5 | 1 2 3 / 4 5 6". The loops stop as soon as the text is longer
// than `most`, so a large file is not written out just to be cut; the " ..." comes on top of
// `most`.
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

// Drops positions from..to-1 (counted from 0) of every turn, with 0 <= from <= to <= n: from 1 to
// 3 of n = 5 keeps 0, 3 and 4. t is kept even where it now exceeds n. `raw` is not carried over,
// so text() writes the numbers that are left.
score_file score_file::without(int from, int to) const {
    score_file f;
    f.n = n - (to - from);
    f.m = m;
    f.t = t;
    f.form = form;
    f.scores.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(f.n));
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < n; ++j)
            if (j < from || j >= to) f.scores.push_back(at(k, j));
    return f;
}

// The counterpart of without: keeps just positions from..to-1 of every turn.
score_file score_file::part(int from, int to) const {
    score_file f;
    f.n = to - from;
    f.m = m;
    f.t = t;
    f.form = form;
    f.scores.reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(f.n));
    for (int k = 0; k < m; ++k)
        for (int j = from; j < to; ++j) f.scores.push_back(at(k, j));
    return f;
}

score_file score_file::without_turns(int from, int to) const {
    score_file f = *this;
    f.raw.clear();
    // Scores lie turn after turn, n to a turn, so turn `from` starts at from * n; widening first
    // keeps the product out of int. With n = 0 nothing is erased and only m falls.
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
    f.form = form;
    const auto first = scores.begin() + static_cast<std::ptrdiff_t>(k) * n;
    f.scores.assign(first, first + n);
    return f;
}

namespace {

// The characters of a score file, from any source of them (`next` gives
// the next one, or EOF), each kept as it comes, up to most_bytes.
template <class Next>
class source {
public:
    explicit source(Next next) : next_(next) {}
    // At the limit it returns EOF without reading on. `over` tells that from a real end, so parse
    // looks at it before it judges a number.
    int get() {
        if (bytes.size() >= static_cast<std::size_t>(most_bytes)) {
            over = true;
            return EOF;
        }
        const int c = next_();
        // EOF is not recorded: offsets are worked out from the size of `bytes`.
        if (c != EOF) bytes += static_cast<char>(c);
        return c;
    }
    std::string bytes;
    bool over = false;

private:
    Next next_;
};

// The tokens of a score file.
template <class Next>
class tokens {
public:
    explicit tokens(source<Next>& in) : in_(in) {}

    // The next number, as the solvers read it (common/io.hpp's read, the
    // stream extraction of an int): white space, then an optional sign
    // directly followed by digits; what ends the digits, unless white
    // space, starts the next one. 1: a number; 0: the end of the text; -1:
    // not a 32-bit integer; -2: no number. Leading zeros are not kept, so
    // that endless digits without white space (a device of them, say) end
    // here too, past eleven others. `from` and `to`: where it stands in the
    // bytes.
    int next_int(int& x, std::size_t& from, std::size_t& to) {
        // A character put back is already in `bytes` and is still the last one there, so `from`
        // below is right for it too. "12-3" gives 12, then -3.
        int c = pending_ != none ? pending_ : in_.get();
        pending_ = none;
        while (c != EOF && is_space(c)) c = in_.get();
        if (c == EOF) return 0;
        from = in_.bytes.size() - 1;
        // Takes at most 15 characters and the closing zero, so strtoll never meets a value too
        // large for long long; the range of int is tested afterwards.
        char token[16];
        std::size_t len = 0;
        if (c == '-' || c == '+') {
            token[len++] = static_cast<char>(c);
            c = in_.get();
        }
        if (digit_of(c) > 9u) {
            pending_ = c;
            return -2;
        }
        const std::size_t sign = len;
        for (; digit_of(c) <= 9u; c = in_.get()) {
            // No digit is stored yet while len == sign: "007" keeps only the 7. "000" keeps
            // nothing, and gets one 0 back after the loop.
            if (c == '0' && len == sign) continue;  // a leading zero
            if (len + 1 == sizeof token) return -1;
            token[len++] = static_cast<char>(c);
        }
        // Just past the last digit. The character that ended the number has been recorded too,
        // unless it was EOF: for "10 " the size is 3 and `to` is 2.
        to = in_.bytes.size() - (c == EOF ? 0 : 1);
        if (c != EOF && !is_space(c)) pending_ = c;
        if (len == sign) token[len++] = '0';
        token[len] = '\0';
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(token, &end, 10);
        if (*end != '\0' || errno != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return -1;
        x = static_cast<int>(v);
        return 1;
    }

private:
    // Must differ from every character and from EOF, which is put back when the text ends right
    // after a sign.
    static constexpr int none = -2;  // no character put back
    source<Next>& in_;
    int pending_ = none;  // what ended the last number, to start the next
};

// The layout nearest to the bytes of `g` (its raw), whose numbers stand
// from `first` to `last`, the header's up to `header`: the layout whose
// bytes these are, where one is; else one with each of their ways to
// differ.
layout nearest_layout(const score_file& g, std::size_t first, std::size_t header, std::size_t last) {
    const std::string& b = g.raw;
    layout l;
    // A line ends at an LF, or at a CR with no LF after it.
    auto breaks_at = [&](std::size_t k) {
        return k < b.size() && (b[k] == '\n' || (b[k] == '\r' && (k + 1 == b.size() || b[k + 1] != '\n')));
    };
    bool lone_cr = false;
    // One CR without an LF after it is enough to make the whole file count as CR-ended.
    for (std::size_t k = b.find('\r'); k != std::string::npos && !lone_cr; k = b.find('\r', k + 1))
        lone_cr = k + 1 == b.size() || b[k + 1] != '\n';
    l.eol = lone_cr                               ? layout::line_end::cr
            : b.find("\r\n") != std::string::npos ? layout::line_end::crlf
                                                  : layout::line_end::lf;
    // Searched from the first number on, so white space before it is not taken for a gap.
    const bool tabs = b.find('\t', first) != std::string::npos, runs = b.find("  ", first) != std::string::npos;
    l.between = b.find('\v', first) != std::string::npos                    ? layout::gap::vt
                : b.find('\f', first) != std::string::npos                  ? layout::gap::ff
                : tabs && (runs || b.find(' ', first) != std::string::npos) ? layout::gap::mixed
                : tabs                                                      ? layout::gap::tab
                : runs                                                      ? layout::gap::spaces
                                                                            : layout::gap::space;
    std::size_t first_break = first;
    while (first_break < b.size() && !breaks_at(first_break)) ++first_break;
    // True when no line ends before the last number does and there is a score after the header. In
    // "2 1 2 5 6" and a line end, the header ends at 5, and the last number and the first break
    // are both at 9.
    l.one_line = header < last && first_break >= last;
    {
        // A digit right before a line end, past the header's line.
        std::size_t k = header;
        while (k < b.size() && !breaks_at(k)) ++k;
        // The header's own line is skipped because t always stands right before its line end.
        for (; k + 1 < b.size() && !l.bare_ends; ++k)
            l.bare_ends = b[k] >= '0' && b[k] <= '9' && (b[k + 1] == '\n' || b[k + 1] == '\r');
    }
    l.leading = !b.empty() && is_space(static_cast<unsigned char>(b[0]));
    const char e = b.empty() ? '\n' : b.back();
    l.end = e == '\n' || (e == '\r' && l.eol == layout::line_end::cr) ? layout::ending::line_end
            : is_space(static_cast<unsigned char>(e))                 ? layout::ending::space
                                                                      : layout::ending::digit;
    // Blank lines: the kind whose bytes these are, else a blank line after
    // every line where two line ends stand together.
    score_file c = g;
    // Without this text() would return `raw` itself, and the first kind tried would always match.
    c.raw.clear();
    // Where several kinds write the same bytes, the earliest wins: for a file without turns,
    // `first` is found before `last` and `every`. Turns of no positions write empty lines, so "0 2
    // 5" and three line ends match `none`.
    for (const layout::blank k :
         {layout::blank::none, layout::blank::first, layout::blank::last, layout::blank::every}) {
        c.form = l;
        c.form.blanks = k;
        if (c.text() == b) return c.form;
    }
    bool two = false;
    // The second test is for CR LF, where breaks_at is false at the CR and true only at the LF.
    for (std::size_t k = header; k < b.size() && !two; ++k)
        if (breaks_at(k)) two = breaks_at(k + 1) || (k + 2 < b.size() && b[k + 1] == '\r' && b[k + 2] == '\n');
    l.blanks = two ? layout::blank::every : layout::blank::none;
    return l;
}

// Reads every turn when `all` is set, else the first three. Returns an empty string, or what is
// wrong; `f` is assigned only at the very end, so an error found here leaves it as it was.
template <class Next>
std::string parse(Next next, score_file& f, bool all) {
    source<Next> bytes(next);
    tokens<Next> in(bytes);
    int header[3] = {0, 0, 0};
    std::size_t from[3] = {}, to[3] = {}, first = 0, last = 0;
    auto too_long = [&] {
        return "it holds more than the " + std::to_string(most_bytes >> 20) + " MiB this program reads";
    };
    for (int k = 0; k < 3; ++k) {
        const int got = in.next_int(header[k], from[k], to[k]);
        // Comes first because reaching the limit looks like the end of the text and may have cut a
        // number short.
        if (bytes.over) return too_long();
        if (got == 0) return short_header(k).c_str();
        if (got < 0) return bad_header(k, got == -1 ? not_int32 : not_number).c_str();
    }
    first = from[0];
    // Moves on with each score read; in a file without scores it stays at the end of the header.
    last = to[2];
    const int n = header[0], m = header[1], t = header[2];
    if (const message what = header_problem(n, m, t, fast_positions, true); !what.empty()) return what.c_str();
    if (!all && m < turns) return "it holds " + std::to_string(m) + " turns; the brute-force solver reads three";
    // Counting an empty turn as one bounds m when n = 0 too; the loops over turns run m times even
    // then.
    if (all && static_cast<long long>(m) * (n > 0 ? n : 1) > most_scores)
        return "it holds " + std::to_string(m) + " turns of " + std::to_string(n) + " positions, more than the " +
               std::to_string(most_scores) + " scores this program takes (an empty turn counts as one)";
    score_file g;
    g.n = n;
    g.t = t;
    g.m = all ? m : turns;
    for (int k = 0; k < g.m; ++k) {
        // Room is made one turn at a time, so a header that promises many scores takes memory only
        // as they arrive.
        g.scores.resize(g.scores.size() + static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            std::size_t a = 0;
            const int got = in.next_int(g.at(k, i), a, last);
            if (bytes.over) return too_long();
            if (got == 0) return short_turn(k + 1, g.m, i, n).c_str();
            if (got < 0) return bad_score(k + 1, i + 1, n, got == -1 ? not_int32 : not_number).c_str();
        }
    }
    // The bytes as they are: all of them; or, of a file of more turns than
    // the three read, up to the end of the line of the last score read,
    // with m written as 3.
    std::string& b = bytes.bytes;
    if (all || m == turns) {
        // Reads to the end only to record the bytes after the last score; they are not parsed.
        while (bytes.get() != EOF) {
        }
        if (bytes.over) return too_long();
        g.raw = b;
    } else {
        std::size_t cut = last;
        // `b` grows as get() reads, so b[cut] exists once the first test has passed. Blanks and
        // CRs are taken along; it stops just past an LF, or before anything else, such as the next
        // turn's number on the same line.
        for (;; ++cut) {
            if (cut == b.size() && bytes.get() == EOF) break;
            const char c = b[cut];
            if (c == '\n') {
                ++cut;
                break;
            }
            if (c != ' ' && c != '\t' && c != '\r') break;
        }
        // Replaces the digits of m: "2 10 5" becomes "2 3 5".
        g.raw = b.substr(0, from[1]) + "3" + b.substr(to[1], cut - to[1]);
    }
    g.form = nearest_layout(g, first, to[2], last);
    f = std::move(g);
    return {};
}

}  // namespace

std::string parse_turns(const std::string& text, score_file& f, bool all) {
    std::size_t pos = 0;
    // Without the cast a byte of 0xFF could turn into -1 where char is signed, and pass for EOF.
    return parse([&]() { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : EOF; }, f, all);
}

std::string read_turns(const std::string& name, score_file& f, bool all) {
    // Binary mode, since a text stream on Windows turns CR LF into LF and the line ends would be
    // lost.
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return std::strerror(errno);
    int err = 0;
    std::string what = parse(
        [&]() {
            const int c = std::getc(in);
            // getc returns EOF for a failed read as well as for the end. The number is kept here
            // because later calls, fclose among them, may change errno.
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
