#include "stress/finding/finding_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace quibbet::stress {

namespace fs = std::filesystem;

namespace {

// The counts of a list, as its words.
std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> w;
    std::string cur;
    for (const char c : list) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
}

// Visible text: line ends and other control bytes spelled out, cut with
// "..." once it is `most` characters long.
std::string head(const std::string& s, std::size_t most = std::string::npos) {
    std::string out;
    for (const unsigned char c : s) {
        if (out.size() >= most) return out + "...";
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string number(double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", x);
    return t;
}

std::string saved_name(const std::string& dir, const char* name) { return (fs::path(dir) / name).string(); }

// The save folder as a command names it from anywhere.
std::string absolute(const std::string& p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

}  // namespace

std::string first_difference(const std::string& want, const std::string& got, const std::string& one,
                             const std::string& other) {
    const std::vector<std::string> a = words(want), b = words(got);
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const std::string x = k < a.size() ? a[k] : "nothing", y = k < b.size() ? b[k] : "nothing";
        if (x != y) {
            std::string d = "first difference at position " + std::to_string(k + 1);
            d += ": " + one + " " + head(x, 40);
            d += ", " + other + " " + head(y, 40);
            return d;
        }
    }
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    return "the same counts, but the bytes differ from byte " + std::to_string(at + 1) + " on (" + one + " '" +
           head(want.substr(at, 8)) + "', " + other + " '" + head(got.substr(at, 8)) + "')";
}

std::string first_line(const std::string& s) {
    std::string l = s.substr(0, s.find_first_of("\r\n"));
    return l.size() > 200 ? l.substr(0, 200) + "..." : l;
}

std::string quoted(const std::string& s) {
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,") ==
                          std::string::npos)
        return s;
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

namespace {

// A score file as it is, its white space made visible where it is not
// the plain layout's: every byte below 32 but LF spelled out ("\r", "\t",
// "\v", "\f", else "\x0b"), a line that ends in a CR alone broken after
// it and said so, and a last line without its line end said so.
std::string shown(const score_file& f) {
    std::string text = f.text();
    if (f.raw.empty() && f.form.plain()) return text;
    std::string out;
    bool lone_cr = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        switch (c) {
            case '\n': out += '\n'; break;
            case '\r':
                out += "\\r";
                if (k + 1 == text.size() || text[k + 1] != '\n') out += '\n', lone_cr = true;
                break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 32) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    if (out.empty() || out.back() != '\n') out += "   (no line end: the file ends here)\n";
    if (lone_cr) out += "   (each \\r above ends a line alone: no LF follows it)\n";
    return out;
}

constexpr std::size_t line_most = 100;  // characters of a line of a large file shown
constexpr int lines_most = 8;           // its lines shown

// A file too large to read on a terminal: its first lines, each cut after
// its first numbers, and where the whole of it is.
std::string cut(const std::string& text, const std::string& whole) {
    if (text.size() <= 2000) return text;
    std::string out;
    int lines = 0;
    std::size_t at = 0;
    for (; at < text.size() && lines < lines_most; ++lines) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= line_most) {
            out += line + "\n";
            continue;
        }
        std::size_t numbers = 0;
        for (std::size_t k = 0; k < line.size(); ++k)
            numbers += line[k] != ' ' && line[k] != '\t' && (k == 0 || line[k - 1] == ' ' || line[k - 1] == '\t');
        const std::size_t space = line.rfind(' ', line_most);
        out += line.substr(0, space == std::string::npos || space == 0 ? line_most : space) + " ... (" +
               std::to_string(numbers) + " numbers on this line)\n";
    }
    if (at < text.size()) {
        long long rest = 0;
        for (std::size_t k = at; k < text.size(); ++k) rest += text[k] == '\n';
        if (text.back() != '\n') ++rest;
        out += "... (" + std::to_string(rest) + (rest == 1 ? " more line)\n" : " more lines)\n");
    }
    return out + whole + "\n";
}

// Standard error: its first bytes, and, where it wrote more, its last lines
// (an exception or a recursion limit names its reason last).
std::string errors_shown(const verdict& v) {
    std::string r;
    if (v.fast_errors.empty()) return r;
    if (v.fast_errors_end.empty() && v.fast_errors.size() <= 400)
        return "its standard error: " + head(v.fast_errors, 400) + "\n";
    r = "its standard error (" + std::to_string(v.fast_errors_size) + " bytes), first: " + head(v.fast_errors, 400) +
        "\n";
    // The last lines, up to 400 characters, from the start of a line.
    std::string tail = v.fast_errors_end.empty() ? v.fast_errors : v.fast_errors_end;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    if (tail.size() > 400) {
        const std::size_t from = tail.find('\n', tail.size() - 400);
        tail = from == std::string::npos ? tail.substr(tail.size() - 400) : tail.substr(from + 1);
    }
    return r + "its standard error, last: " + head(tail) + "\n";
}

// Both solvers' processor time and peak memory on the kept file, where the
// fast solver's run came to an end of its own.
std::string use_line(const verdict& v, const std::string& ref) {
    if (v.what == verdict::kind::timeout || v.what == verdict::kind::waits || v.what == verdict::kind::memory ||
        v.what == verdict::kind::processes || v.what == verdict::kind::reference)
        return {};
    return "on this file: the fast solver " + took(v.fast_seconds) + " of processor time, " + mib(v.fast_memory) +
           " resident at most; the " + ref + " " + took(v.reference_seconds) + ", " + mib(v.reference_memory) + "\n";
}

// One run of the fast solver, for a report of runs that differ.
std::string run_line(const run_seen& r) {
    std::string s = "fast solver, run " + std::to_string(r.no) + (r.varied ? " (in another environment)" : "") + ": ";
    if (!r.ended.empty()) s += r.ended + (r.list.empty() ? "" : ", its list: ");
    if (!r.start.empty()) s += ", its 7.out begins: '" + head(r.start, 120) + "'";
    if (!r.list.empty() || (r.ended.empty() && r.start.empty())) {
        s += '\'';
        s += head(r.list, 2000);
        s += '\'';
    }
    return s + "\n";
}

// What differs between two runs that wrote something: where their lists,
// or the first bytes of a 7.out past its bound, part.
std::string runs_difference(const run_seen& a, const run_seen& b) {
    const std::string one = "run " + std::to_string(a.no) + " has", other = "run " + std::to_string(b.no) + " has";
    if (a.list != b.list && !a.list.empty() && !b.list.empty())
        return "the two lists: " + first_difference(a.list, b.list, one, other) + "\n";
    if (a.start != b.start && !a.start.empty() && !b.start.empty()) {
        std::size_t at = 0;
        while (at < a.start.size() && at < b.start.size() && a.start[at] == b.start[at]) ++at;
        return "the two 7.out files differ from byte " + std::to_string(at + 1) + " on (" + one + " '" +
               head(a.start.substr(at, 8)) + "', " + other + " '" + head(b.start.substr(at, 8)) + "')\n";
    }
    return {};
}

// The report's first lines: where it was found and what it is, how far
// it was settled, and the generator's command of a generated file.
std::string found_text(const setup& s, const finding& f) {
    std::string r = f.from == origin::drawn
                        ? "seed " + std::to_string(s.o.seed) + ", case " + std::to_string(f.case_no) + ": "
                        : f.source + ": ";
    if (f.repeat.differ)
        r += "the fast solver does not do the same on the same file every time\n";
    else
        r += describe(f.first, s.o.timeout) + "\n";
    if (f.settled_short)
        r += "(--seconds ran out before it was run again alone as often as a finding about time is; it held in "
             "every run made)\n";
    if (f.from == origin::drawn && !s.gen.empty())
        r += "the file as generated: " + quoted(s.gen) + " " + std::to_string(s.o.seed) + " " +
             std::to_string(f.case_no) + "\n";
    return r;
}

// What the kept file is: as drawn, or shrunk from what.
std::string kept_heading(const finding& f) {
    if (!f.shrunk) return "score file (as drawn, not shrunk):\n";
    if (f.kept_drawn)
        return f.smaller_unsettled
                   ? "score file (as drawn: --seconds ran out before a smaller one was run again alone):\n"
                   : "score file (as drawn: no smaller file held when run again alone):\n";
    return "score file (shrunk from n = " + std::to_string(f.drawn.n) + ", t = " + std::to_string(f.drawn.t) + " in " +
           std::to_string(f.tries) + (f.tries == 1 ? " try" : " tries") +
           (f.cut_short ? "; cut short as --seconds ran out: the smallest so far" : "") + "):\n";
}

// Both lists, or the fast solver's two runs that differ, or the
// reference's fault; `ref` names the reference.
std::string lists_text(const setup& s, const finding& f, const std::string& ref) {
    const verdict& v = f.v;
    if (v.what == verdict::kind::reference && !f.repeat.differ) return v.brute_problem + "\n";
    std::string r = ref + " (expected): " + std::string(s.o.large ? 9 : 0, ' ') + "'" + head(v.expected, 400) + "'\n";
    if (f.repeat.differ)
        return r + run_line(f.repeat.a) + run_line(f.repeat.b) + runs_difference(f.repeat.a, f.repeat.b) +
               "one file, two results: the solver may read memory it never set, break ties by chance or by the "
               "clock, or keep something from one run to the next; each turn alone would not show why\n";
    switch (v.what) {
        case verdict::kind::none:
        case verdict::kind::differ:
            r += "fast solver (actual):          '" + head(v.actual, 400) + "'\n";
            if (v.what == verdict::kind::differ) r += first_difference(v.expected, v.actual) + "\n";
            break;
        case verdict::kind::no_output:
            r += "fast solver: status 0, no 7.out\n";
            if (v.left_running)
                r += "a run ends as the solver does, and every process it started with it: a 7.out that a "
                     "process still running was to write never comes; the solver waits for it before it "
                     "exits\n";
            break;
        default:
            r += "fast solver: " + describe(v, s.o.timeout).substr(std::string("the fast solver ").size());
            r += v.wrote                   ? ", its 7.out: '" + head(v.actual, 400) + "'\n"
                 : !v.output_start.empty() ? ", its 7.out begins: '" + head(v.output_start, 120) + "'\n"
                                           : "\n";
            break;
    }
    return r;
}

// What else the fast solver's run shows: its standard output and error,
// a process it left, what a stack overflow has to do with it, and both
// solvers' use; then the layout's note and the turns alone.
std::string notes_text(const setup& s, const finding& f, const std::string& ref) {
    const verdict& v = f.v;
    std::string r;
    if (v.fast_output_size != 0)
        r += "its standard output (" + std::to_string(v.fast_output_size) + " bytes): " + head(v.fast_output, 400) +
             "\n";
    if (v.left_running && v.what != verdict::kind::no_output)
        r += "a process it started was still running as it exited, and was ended then: 7.out holds what was "
             "written by that moment\n";
    r += errors_shown(v);
    if (v.what == verdict::kind::signal && v.code == stack_signal && s.stack != 0)
        r += signal_name(v.code) + ": the stack is " + (s.stack < 0 ? "unlimited" : "limited to " + mib(s.stack)) +
             " here (ulimit -s); recursion deeper than it allows ends this way, as does memory read or written "
             "out of bounds\n";
    if (!f.repeat.differ) r += use_line(v, ref);
    return r + f.layout_note + f.why;
}

// The command that runs both solvers as this run did.
std::string both_command(const setup& s, const verdict& v) {
    std::string both = quoted(s.self) + " --fast " + quoted(s.fast);
    both += s.o.large ? " --large --reference " + quoted(s.reference) : " --brute " + quoted(s.reference);
    if (s.o.timeout != 2) both += " --timeout " + number(s.o.timeout);
    if (s.o.large && s.o.slow != 10) both += " --slow " + number(s.o.slow);
    // The memory bound, wherever a replay might get another one: given, or
    // lowered for the jobs (a replay runs another number of them), or what
    // the finding is about.
    if (s.memory > 0 && (s.o.memory > 0 || s.memory != default_memory_mib << 20 || v.what == verdict::kind::memory))
        both += " --memory " + std::to_string(s.memory >> 20);
    return both;
}

// Where it is saved, and the lines that replay it. Each replay line does
// what it says and changes nothing: with --no-save, no saved finding is
// checked before the seed's cases, and no saved file is written over.
std::string replay_text(const setup& s, const finding& f, const std::string& in, bool saved) {
    const std::string both = both_command(s, f.v);
    std::string r;
    if (!s.o.keep) {
        r += "not saved (--no-save)\n";
        if (f.from == origin::given) r += "replay: " + both + " --file " + quoted(absolute(s.o.file)) + " --no-save\n";
    } else if (saved) {
        r += "saved in " + in + ": 7.in (the score file), expected.out, " + (f.v.wrote ? "actual.out, " : "") +
             "original.in (as drawn), report.txt\n";
        r += "replay: " + both + " --file " + quoted(saved_name(absolute(in), "7.in")) + " --no-save\n";
    } else {
        r += "not saved in " + s.o.save + " (see standard error)\n";
    }
    if (f.from == origin::drawn)
        r += "or:     " + both + (s.gen.empty() ? "" : " --gen " + quoted(s.gen)) + " --seed " +
             std::to_string(s.o.seed) + " --cases " + std::to_string(f.case_no) +
             (s.o.max_n_given || !s.o.large ? " --max-n " + std::to_string(s.o.max_n) : std::string()) +
             (s.o.shrink ? "" : " --no-shrink") + " --no-save\n";
    return r;
}

}  // namespace

std::string report_text(const setup& s, const finding& f, bool saved) {
    const std::string in = f.saved_in.empty() ? s.o.save : f.saved_in;  // the finding's folder
    const std::string ref = s.o.large ? "reference" : "brute-force solver";
    std::string r = found_text(s, f) + kept_heading(f);
    r += cut(shown(f.kept), s.o.keep && saved ? "the whole file: " + saved_name(absolute(in), "7.in")
                                              : "(the whole file is not saved)");
    return r + lists_text(s, f, ref) + notes_text(s, f, ref) + replay_text(s, f, in, saved);
}

}  // namespace quibbet::stress
