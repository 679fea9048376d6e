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
choice chosen(checker& c, const solver& s, const score_file& f, int k, bool three) {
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

std::string explain(checker& c, const score_file& f, bool large) {
    if (f.m == 0) return {};
    const std::string ref_name = large ? "reference" : "brute-force";
    // The columns of a drawing: each as wide as its position number and
    // its score.
    std::vector<int> width(static_cast<std::size_t>(f.n));
    int line = 0;
    for (int i = 0; i < f.n; ++i) {
        int w = static_cast<int>(std::to_string(i + 1).size());
        for (int k = 0; k < f.m; ++k) w = std::max(w, static_cast<int>(std::to_string(f.at(k, i)).size()));
        width[static_cast<std::size_t>(i)] = w;
        line += w + 1;
    }
    const bool draw = f.n > 0 && line <= widest;
    const int label = static_cast<int>(ref_name.size()) + 2;
    auto pad = [](std::string s, int w) {
        while (static_cast<int>(s.size()) < w) s += ' ';
        return s;
    };
    auto row = [&](const std::string& name, auto cell) {
        std::string s = "  " + pad(name, label);
        for (int i = 0; i < f.n; ++i) {
            const std::string v = cell(i);
            s += std::string(static_cast<std::size_t>(width[static_cast<std::size_t>(i)]) - v.size(), ' ') + v;
            s += ' ';
        }
        s.pop_back();
        return s;
    };
    auto span_row = [&](const std::string& name, const choice& ch, int k) {
        std::string s = "  " + pad(name, label);
        if (draw)
            for (int i = 0; i < f.n; ++i) {
                const bool in = ch.ok && i >= ch.l && i < ch.r;
                const bool next_in = ch.ok && i + 1 >= ch.l && i + 1 < ch.r;
                s += std::string(static_cast<std::size_t>(width[static_cast<std::size_t>(i)]), in ? '=' : ' ');
                s += in && next_in ? '=' : ' ';
            }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return pad(s, draw ? 2 + label + line : 2 + label) + (draw ? " " : "") + spans_text(ch, f, k) + "\n";
    };
    std::string out, header;
    std::vector<int> differ, failed;  // turns whose spans differ; those of them where the fast solver fails
    std::string bytes;                // how the lists of a turn with the same span differ, the first such
    bool failed_alike = true;         // every failure as the first one
    choice first_failure;
    int shown = 0;
    const int looked = std::min(f.m, most_looked);
    for (int k = 0; k < looked; ++k) {
        const choice ref = chosen(c, c.reference(), f, k, !large);
        const choice fast = chosen(c, c.fast(), f, k, false);
        const bool same = ref.ok && fast.ok && ref.l == fast.l && ref.r == fast.r;
        if (!same) differ.push_back(k + 1);
        if (fast.failed != verdict::kind::none) {
            if (failed.empty()) first_failure = fast;
            failed_alike = failed_alike && fast.failed == first_failure.failed && fast.code == first_failure.code;
            failed.push_back(k + 1);
        }
        if (same && bytes.empty() && fast.list != ref.list)
            bytes = "on turn " + std::to_string(k + 1) + ", " + first_difference(ref.list, fast.list);
        if (shown == most_turns || (f.m > most_turns && same)) continue;
        ++shown;
        out += "turn " + std::to_string(k + 1) + " of " + std::to_string(f.m) + " (t = " + std::to_string(f.t) +
               "): " + (same ? "the same span" : "the spans differ  <--") + "\n";
        if (draw) {
            out += row("position", [](int i) { return std::to_string(i + 1); }) + "\n";
            out += row("score", [&](int i) { return std::to_string(f.at(k, i)); }) + "\n";
        }
        out += span_row(ref_name, ref, k);
        out += span_row("fast", fast, k);
    }
    // Of a file of many turns, the first ones alone: each is two runs.
    const std::string of_many = looked < f.m ? " (the first " + std::to_string(looked) + " of " + std::to_string(f.m) +
                                                   " turns; the others not run alone)"
                                             : "";
    auto turns_text = [](const char* what, const std::vector<int>& list) {
        std::string t = what;
        t += list.size() == 1 ? " " : "s ";
        for (std::size_t j = 0; j < list.size() && j < 10; ++j) t += (j ? ", " : "") + std::to_string(list[j]);
        return t + (list.size() > 10 ? ", ..." : "");
    };
    std::vector<int> other;  // the turns whose spans differ where it does not fail
    for (const int k : differ)
        if (std::find(failed.begin(), failed.end(), k) == failed.end()) other.push_back(k);
    if (static_cast<int>(failed.size()) == looked) {
        // Not a matter of spans: it fails on every turn, as on the whole file.
        header = "each turn alone" + of_many + ": the fast solver fails on every turn" +
                 (failed_alike ? ": it " + first_failure.how : ", each as said below") + "\n";
    } else if (!differ.empty()) {
        header = "each turn alone" + of_many + ", through both solvers: ";
        if (!failed.empty())
            header += turns_text("the fast solver fails on turn", failed) + (other.empty() ? "" : "; ");
        if (!other.empty()) header += turns_text("the spans differ in turn", other);
        header += "\n";
    } else if (!bytes.empty()) {
        // The right span, written otherwise: the fault is in the list's bytes.
        header =
            "each turn alone" + of_many + ": the same span from both solvers, but not the same list: " + bytes + "\n";
    } else if (looked < f.m) {
        header = "each turn alone" + of_many + ": the same span from both solvers\n";
    } else if (f.m > 1 && f.raw.empty() && f.form.plain()) {
        // Each turn alone is right to the byte, laid out as the whole file
        // is (of another layout, the layout's note says what it needs).
        header =
            "each turn alone: the same span from both solvers, so the fault shows only across turns (does the "
            "solver keep something from one turn to the next?)\n";
    } else {
        header = "each turn alone: the same span and the same list from both solvers\n";
    }
    return header + out;
}

}  // namespace quibbet::stress
