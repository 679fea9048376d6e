#include "stress/finding/explain.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "stress/finding/finding_text.hpp"

namespace quibbet::stress {

namespace {

constexpr int widest = 100;      // characters a drawing of the positions may take
constexpr int most_turns = 20;   // turns shown at most
constexpr int most_looked = 40;  // turns run alone at most (a drawn file's most)

struct choice {
    bool ok = false;
    int l = 0, r = 0;
    std::string problem;  // when not ok
    std::string list;     // its list, as it wrote it
    // A run that failed (not ok, nor a list that is no span): how, as a
    // finding's kind and code, and in words.
    verdict::kind failed = verdict::kind::none;
    int code = 0;
    std::string how;
};

std::string spans_text(const choice& c, const score_file& f, int k) {
    if (!c.ok) return c.problem;
    if (c.r == 0) return "no span";
    long long total = 0;
    for (int i = c.l; i < c.r; ++i) total += f.at(k, i);
    // Appended piece by piece: g++ 12 warns (wrongly) on a chain of "..." + string.
    std::string text = "(";
    text += std::to_string(c.l);
    text += ", ";
    text += std::to_string(c.r);
    text += "]: ";
    if (c.r - c.l == 1) {
        text += "position ";
    } else {
        text += "positions ";
        text += std::to_string(c.l + 1);
        text += "..";
    }
    text += std::to_string(c.r);
    text += ", total ";
    text += std::to_string(total);
    text += ", length ";
    text += std::to_string(c.r - c.l);
    return text;
}

// One solver on turn k alone; its span.
choice chosen(checks& c, const solver& s, const score_file& f, int k, bool three) {
    score_file g = f.turn(k);
    if (three) {
        // The brute-force solver reads three turns: then two that choose
        // no span (every score -1).
        g.m = turns;
        g.scores.resize(static_cast<std::size_t>(turns) * static_cast<std::size_t>(f.n), -1);
    }
    const outcome o = c.run(s, g);
    choice ch;
    if (o.what != verdict::kind::none) {
        ch.failed = o.what;
        ch.code = o.code;
        ch.how = describe(o, s, c.timeout());
        ch.problem = "on this turn alone it " + ch.how;
        return ch;
    }
    ch.list = o.list.text;
    ch.ok = span_of(o.list.text, f.n, ch.l, ch.r);
    if (!ch.ok) {
        std::string list = o.list.text.substr(0, 60);
        for (char& x : list)
            if (x == '\n' || x == '\r') x = ' ';
        ch.problem = "on this turn alone its list is not one span: '" + list + (o.list.text.size() > 60 ? "...'" : "'");
    }
    return ch;
}

// The columns of a drawing of a file's positions, each as wide as its
// position number and its scores, and the rows' names.
struct drawing {
    std::vector<int> width;
    int line = 0;       // characters of a row of the positions
    bool draw = false;  // small enough to draw
    int label = 0;      // characters of a row's name
};

drawing drawing_of(const score_file& f, const std::string& ref_name) {
    drawing d;
    d.width.resize(static_cast<std::size_t>(f.n));
    for (int i = 0; i < f.n; ++i) {
        int w = static_cast<int>(std::to_string(i + 1).size());
        for (int k = 0; k < f.m; ++k) w = std::max(w, static_cast<int>(std::to_string(f.at(k, i)).size()));
        d.width[static_cast<std::size_t>(i)] = w;
        d.line += w + 1;
    }
    d.draw = f.n > 0 && d.line <= widest;
    d.label = static_cast<int>(ref_name.size()) + 2;
    return d;
}

std::string pad(std::string s, int w) {
    while (static_cast<int>(s.size()) < w) s += ' ';
    return s;
}

// A row of the drawing: its name, then each position's cell, right-aligned.
std::string row(const drawing& d, const std::string& name, const std::vector<std::string>& cells) {
    std::string s = "  " + pad(name, d.label);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        s += std::string(static_cast<std::size_t>(d.width[i]) - cells[i].size(), ' ') + cells[i];
        s += ' ';
    }
    s.pop_back();
    return s + "\n";
}

// A solver's span of turn k, drawn under the positions where they are,
// and in words.
std::string span_row(const drawing& d, const std::string& name, const choice& ch, const score_file& f, int k) {
    std::string s = "  " + pad(name, d.label);
    if (d.draw)
        for (int i = 0; i < f.n; ++i) {
            const bool in = ch.ok && i >= ch.l && i < ch.r;
            const bool next_in = ch.ok && i + 1 >= ch.l && i + 1 < ch.r;
            s += std::string(static_cast<std::size_t>(d.width[static_cast<std::size_t>(i)]), in ? '=' : ' ');
            s += in && next_in ? '=' : ' ';
        }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return pad(s, d.draw ? 2 + d.label + d.line : 2 + d.label) + (d.draw ? " " : "") + spans_text(ch, f, k) + "\n";
}

// Turn k as shown: whether the spans differ, its positions and scores
// where it is drawn, and each solver's span.
std::string turn_text(const drawing& d, const score_file& f, int k, bool same, const std::string& ref_name,
                      const choice& ref, const choice& fast) {
    std::string out = "turn " + std::to_string(k + 1) + " of " + std::to_string(f.m) + " (t = " + std::to_string(f.t) +
                      "): " + (same ? "the same span" : "the spans differ  <--") + "\n";
    if (d.draw) {
        std::vector<std::string> positions, scores;
        for (int i = 0; i < f.n; ++i) {
            positions.push_back(std::to_string(i + 1));
            scores.push_back(std::to_string(f.at(k, i)));
        }
        out += row(d, "position", positions) + row(d, "score", scores);
    }
    return out + span_row(d, ref_name, ref, f, k) + span_row(d, "fast", fast, f, k);
}

// What each turn alone showed, through both solvers.
struct alone {
    int looked = 0;                   // the turns run alone: the first ones
    std::vector<int> differ, failed;  // turns whose spans differ; those of them where the fast solver fails
    std::string bytes;                // how the lists of a turn with the same span differ, the first such
    bool failed_alike = true;         // every failure as the first one
    choice first_failure;
    std::string shown;  // the turns shown
};

alone each_alone(checks& c, const score_file& f, bool large, const drawing& d, const std::string& ref_name) {
    alone a;
    int shown = 0;
    a.looked = std::min(f.m, most_looked);
    for (int k = 0; k < a.looked; ++k) {
        const choice ref = chosen(c, c.reference(), f, k, !large);
        const choice fast = chosen(c, c.fast(), f, k, false);
        const bool same = ref.ok && fast.ok && ref.l == fast.l && ref.r == fast.r;
        if (!same) a.differ.push_back(k + 1);
        if (fast.failed != verdict::kind::none) {
            if (a.failed.empty()) a.first_failure = fast;
            a.failed_alike =
                a.failed_alike && fast.failed == a.first_failure.failed && fast.code == a.first_failure.code;
            a.failed.push_back(k + 1);
        }
        if (same && a.bytes.empty() && fast.list != ref.list)
            a.bytes = "on turn " + std::to_string(k + 1) + ", " + first_difference(ref.list, fast.list);
        if (shown == most_turns || (f.m > most_turns && same)) continue;
        ++shown;
        a.shown += turn_text(d, f, k, same, ref_name, ref, fast);
    }
    return a;
}

// "turns 2, 3", the first ten at most.
std::string turns_text(const char* what, const std::vector<int>& list) {
    std::string t = what;
    t += list.size() == 1 ? " " : "s ";
    for (std::size_t j = 0; j < list.size() && j < 10; ++j) t += (j ? ", " : "") + std::to_string(list[j]);
    return t + (list.size() > 10 ? ", ..." : "");
}

// The explanation's first line: what the turns alone show together.
std::string header_of(const score_file& f, const alone& a) {
    // Of a file of many turns, the first ones alone: each is two runs.
    const std::string of_many = a.looked < f.m ? " (the first " + std::to_string(a.looked) + " of " +
                                                     std::to_string(f.m) + " turns; the others not run alone)"
                                               : "";
    std::vector<int> other;  // the turns whose spans differ where it does not fail
    for (const int k : a.differ)
        if (std::find(a.failed.begin(), a.failed.end(), k) == a.failed.end()) other.push_back(k);
    if (static_cast<int>(a.failed.size()) == a.looked)
        // Not a matter of spans: it fails on every turn, as on the whole file.
        return "each turn alone" + of_many + ": the fast solver fails on every turn" +
               (a.failed_alike ? ": it " + a.first_failure.how : ", each as said below") + "\n";
    if (!a.differ.empty()) {
        std::string header = "each turn alone" + of_many + ", through both solvers: ";
        if (!a.failed.empty())
            header += turns_text("the fast solver fails on turn", a.failed) + (other.empty() ? "" : "; ");
        if (!other.empty()) header += turns_text("the spans differ in turn", other);
        return header + "\n";
    }
    if (!a.bytes.empty())
        // The right span, written otherwise: the fault is in the list's bytes.
        return "each turn alone" + of_many + ": the same span from both solvers, but not the same list: " + a.bytes +
               "\n";
    if (a.looked < f.m) return "each turn alone" + of_many + ": the same span from both solvers\n";
    if (f.m > 1 && f.raw.empty() && f.form.plain())
        // Each turn alone is right to the byte, laid out as the whole file
        // is (of another layout, the layout's note says what it needs).
        return "each turn alone: the same span from both solvers, so the fault shows only across turns (does the "
               "solver keep something from one turn to the next?)\n";
    return "each turn alone: the same span and the same list from both solvers\n";
}

}  // namespace

bool span_of(const std::string& list, int n, int& l, int& r) {
    std::vector<int> ones;
    int count = 0;
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && (list[at] == ' ' || list[at] == '\n' || list[at] == '\r' || list[at] == '\t')) ++at;
        if (at == list.size()) break;
        const std::size_t start = at;
        while (at < list.size() && list[at] != ' ' && list[at] != '\n' && list[at] != '\r' && list[at] != '\t') ++at;
        const std::string word = list.substr(start, at - start);
        ++count;
        if (word == "1")
            ones.push_back(count);
        else if (word != "0")
            return false;
    }
    if (count != n) return false;
    l = r = 0;
    if (ones.empty()) return true;
    if (ones.back() - ones.front() + 1 != static_cast<int>(ones.size())) return false;
    l = ones.front() - 1;
    r = ones.back();
    return true;
}

std::string explain(checks& c, const score_file& f, bool large) {
    if (f.m == 0) return {};
    const std::string ref_name = large ? "reference" : "brute-force";
    const drawing d = drawing_of(f, ref_name);
    const alone a = each_alone(c, f, large, d, ref_name);
    return header_of(f, a) + a.shown;
}

}  // namespace quibbet::stress
