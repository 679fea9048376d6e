/*
 * Words a settled finding for a reader and puts it on disk. report_text() joins a heading, the
 * score file, what both solvers gave and the commands that replay it, passing solver output
 * through head() so that control bytes are spelled out and long lists stay short. save() takes the
 * finished text, so a report that says "saved in" is worded before its files are in place. It
 * fills a new folder first and then moves it to the save folder's name, or writes file by file
 * where that cannot be done. check_save_folder() asks beforehand whether that folder could be
 * written.
 */
#include "stress/report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/output.hpp"
#include "stress/draw.hpp"
#include "stress/errors.hpp"

namespace quibbet::stress {

namespace fs = std::filesystem;

namespace {

// The counts of a list, as its words.
std::vector<std::string> words(const std::string& list) {
    // Any run of white space counts as one break, so "1  2\r\n" and "1 2\n" both give the two
    // words 1 and 2, and an empty list gives none.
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
        // The length is looked at before a byte is added: exactly `most` plain characters come
        // back without dots, and an escape that starts below the limit is kept whole, so the text
        // can run up to three characters over.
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

// Compares word by word first and byte by byte only when the words are equal. The two must differ:
// for equal texts it would still name a byte, one past the end.
std::string first_difference(const std::string& want, const std::string& got) {
    const std::vector<std::string> a = words(want), b = words(got);
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        // The shorter list is filled up with "nothing": "1 2" against "1" differs at position 2,
        // expected 2, got nothing.
        const std::string x = k < a.size() ? a[k] : "nothing", y = k < b.size() ? b[k] : "nothing";
        if (x != y) {
            std::string d = "first difference at position " + std::to_string(k + 1);
            d += ": expected " + head(x, 40);
            d += ", got " + head(y, 40);
            return d;
        }
    }
    // Only the white space differs here. For "1 2\n" against "1 2" the loop stops at 3, the end of
    // the shorter one, and byte 4 is reported; `at` never passes either size, so both substr calls
    // below are valid.
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    return "the same counts, but the bytes differ from byte " + std::to_string(at + 1) + " on (expected '" +
           head(want.substr(at, 8)) + "', got '" + head(got.substr(at, 8)) + "')";
}

std::string number(double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", x);
    return t;
}

std::string saved_name(const std::string& dir, const char* name) { return (fs::path(dir) / name).string(); }

// The save folder as a command names it from anywhere.
std::string absolute(const std::string& p) {
    // Works on the name alone, so the folder need not exist and links are not resolved. On failure
    // the path is used as given.
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

}  // namespace

// Only the seed, the case number and max_n go into the drawing, which is why the "or:" line of
// report_text() has to repeat them.
score_file setup::draw_case(long long k) const {
    return o.large ? draw_large(o.seed, static_cast<std::uint64_t>(k), o.max_n)
                   : draw(o.seed, static_cast<std::uint64_t>(k), o.max_n);
}

std::string quoted(const std::string& s) {
    // An empty word must be quoted too, or it would vanish from the command line.
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,") ==
                          std::string::npos)
        return s;
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

namespace {

// A score file as it is, its white space made visible where it is not
// the plain layout's: "\r" and "\t" spelled out, and a last line without
// its line end said so.
std::string shown(const score_file& f) {
    std::string text = f.text();
    if (f.raw.empty() && f.form.plain()) return text;
    std::string out;
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    // An empty file gets this note as well. A file ending in CRLF does not: its last byte is still
    // the line feed, kept after the spelled-out \r.
    if (out.empty() || out.back() != '\n') out += "   (no line end: the file ends here)\n";
    return out;
}

// One run of the fast solver, for a report of runs that differ.
std::string run_line(const run_seen& r) {
    std::string s = "fast solver, run " + std::to_string(r.no) + (r.varied ? " (in another environment)" : "") + ": ";
    // A run that ended badly shows its list only if there is one; a run with no such ending shows
    // its list even when empty, as ''.
    if (!r.ended.empty()) s += r.ended + (r.list.empty() ? "" : ", its list: ");
    if (!r.list.empty() || r.ended.empty()) s += "'" + head(r.list, 2000) + "'";
    return s + "\n";
}

}  // namespace

std::string report_text(const setup& s, const finding& f, bool saved) {
    const verdict& v = f.v;
    const double timeout = s.o.timeout;
    std::string r;
    // Case number 0 stands for a file that was not drawn by number; it is named by its source, and
    // gets no "or:" line below.
    const std::string where = f.case_no != 0
                                  ? "seed " + std::to_string(s.o.seed) + ", case " + std::to_string(f.case_no) + ": "
                                  : f.source + ": ";
    if (f.luck.differ)
        r += where + "the fast solver does not do the same on the same file every time\n";
    else
        r += where + describe(f.first, timeout) + "\n";
    if (!f.shrunk)
        r += "score file (as drawn, not shrunk):\n";
    else if (f.kept_drawn)
        r += "score file (as drawn: no smaller file held when run again alone):\n";
    else
        r += "score file (shrunk from n = " + std::to_string(f.drawn.n) + ", t = " + std::to_string(f.drawn.t) +
             " in " + std::to_string(f.tries) + (f.tries == 1 ? " try" : " tries") +
             (f.cut_short ? "; cut short as --seconds ran out: the smallest so far" : "") + "):\n";
    r += shown(f.kept);
    const std::string ref = s.o.large ? "reference" : "brute-force solver";
    if (f.luck.differ) {
        r += ref + " (expected): " + std::string(s.o.large ? 9 : 0, ' ') + "'" + head(v.expected, 2000) + "'\n";
        r += run_line(f.luck.a) + run_line(f.luck.b);
        r += "one file, two results: the solver may read memory it never set, break ties by chance or by the "
             "clock, or keep something from one run to the next; each turn alone would not show why\n";
    } else if (v.what == verdict::kind::reference) {
        r += v.brute_problem + "\n";
    } else {
        // The nine spaces make up for "reference" being nine letters shorter than "brute-force
        // solver", so that the expected and the actual list start in the same column and can be
        // compared by eye.
        r += ref + " (expected): " + std::string(s.o.large ? 9 : 0, ' ') + "'" + head(v.expected, 2000) + "'\n";
        switch (v.what) {
            case verdict::kind::none:
            case verdict::kind::differ:
                r += "fast solver (actual):          '" + head(v.actual, 2000) + "'\n";
                if (v.what == verdict::kind::differ) r += first_difference(v.expected, v.actual) + "\n";
                break;
            case verdict::kind::no_output: r += "fast solver: status 0, no 7.out\n"; break;
            default:
                // The first 16 characters are cut off by count, not compared: describe() has to
                // begin with "the fast solver " for each kind that ends up here, and substr throws
                // on a shorter text.
                r += "fast solver: " + describe(v, timeout).substr(std::string("the fast solver ").size());
                r += v.wrote ? ", its 7.out: '" + head(v.actual, 2000) + "'\n" : "\n";
                break;
        }
    }
    if (v.fast_output_size != 0)
        r += "its standard output (" + std::to_string(v.fast_output_size) + " bytes): " + head(v.fast_output, 400) +
             "\n";
    if (!v.fast_errors.empty()) r += "its standard error: " + head(v.fast_errors, 400) + "\n";
    r += f.layout_note;
    r += f.why;
    std::string both = quoted(s.self) + " --fast " + quoted(s.fast);
    both += s.o.large ? " --large --reference " + quoted(s.reference) : " --brute " + quoted(s.reference);
    // 2 here and 10 below are the defaults in struct options; they must change together, or a
    // replay would silently run with another bound.
    if (s.o.timeout != 2) both += " --timeout " + number(s.o.timeout);
    if (s.o.large && s.o.slow != 10) both += " --slow " + number(s.o.slow);
    // Absolute, so that the replay command works from whatever folder it is pasted in.
    const std::string dir = absolute(s.o.save);
    if (saved) {
        r += "saved in " + s.o.save + ": 7.in (the score file), expected.out, " + (v.wrote ? "actual.out, " : "") +
             "original.in (as drawn), report.txt\n";
        r += "replay: " + both + " --file " + quoted(saved_name(dir, "7.in")) + "\n";
    } else {
        r += "not saved in " + s.o.save + " (see standard error)\n";
    }
    // --cases with the finding's own number makes the search end at that case. With --large,
    // --max-n is left out unless it was given, as parse() then sets the same 99999 again.
    if (f.case_no != 0)
        r += "or:     " + both + " --seed " + std::to_string(s.o.seed) + " --cases " + std::to_string(f.case_no) +
             (s.o.max_n_given || !s.o.large ? " --max-n " + std::to_string(s.o.max_n) : std::string()) +
             (s.o.shrink ? "" : " --no-shrink") + "\n";
    return r;
}

void check_save_folder(const std::string& dir) {
    // The folder itself, or the nearest folder above it that is there,
    // where save() would make it.
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    for (;;) {
        const fs::file_status st = fs::status(p, ec);
        // For /a/b/c with only /a there, this climbs to /a. The root is its own parent, and the
        // last test keeps the loop from staying there for ever.
        if (st.type() == fs::file_type::not_found && p.has_parent_path() && p.parent_path() != p) {
            p = p.parent_path();
            continue;
        }
        // ec is empty when something is there but is no folder, so the message for that is
        // supplied here.
        if (st.type() != fs::file_type::directory)
            throw user_error("--save " + dir + ": " + (ec ? ec.message() : std::string(std::strerror(ENOTDIR))));
        break;
    }
    if (const int err = may_write(p.string()); err != 0) throw user_error("--save " + dir + ": " + std::strerror(err));
}

namespace {

// The names a save folder of findings holds.
const char* const saved_names[] = {"7.in", "expected.out", "actual.out", "original.in", "report.txt"};

// Whether the folder holds nothing but files of a finding (regular files
// or links, of those names): then it is swapped for a new one whole.
bool only_a_finding(const std::string& dir) {
    std::error_code ec;
    // An empty folder passes. One that cannot be read ends the loop with ec set and counts as
    // holding other files, so it is not swapped away.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const fs::file_type type = it->symlink_status(ec).type();
        bool ours = type == fs::file_type::regular || type == fs::file_type::symlink;
        bool named = false;
        for (const char* n : saved_names) named = named || name == n;
        if (!ours || !named) return false;
    }
    return !ec;
}

}  // namespace

void save(const setup& s, const finding& f, const std::string& text) {
    const std::string& dir = s.o.save;
    std::error_code ec;
    const fs::path full = fs::absolute(dir, ec).lexically_normal();
    // With a slash at the end, as in /w/out/, the first parent_path() only drops the slash and
    // gives /w/out; the second gives /w. The new folder must lie beside the save folder, not in
    // it, to take its place.
    const fs::path parent = full.has_filename() ? full.parent_path() : full.parent_path().parent_path();
    fs::create_directories(parent, ec);
    if (ec) throw trouble("cannot save the finding in " + dir + ": " + ec.message());
    // `in` is the folder really written to; messages name the save folder instead, since the
    // temporary one means nothing to the user.
    auto put = [&](const std::string& in, const char* name, const std::string& content) {
        const std::string file = saved_name(in, name);
        const fs::file_type there = fs::symlink_status(file, ec).type();
        if (there != fs::file_type::not_found && there != fs::file_type::regular && there != fs::file_type::symlink)
            throw trouble("cannot save " + saved_name(dir, name) + ": it is not a regular file");
        output_file out;
        message m = out.open(file.c_str(), output_file::links::replace, true);
        if (m.empty()) {
            std::fwrite(content.data(), 1, content.size(), out.stream());  // commit() checks every write
            m = out.commit();
        }
        if (!m.empty()) throw trouble("cannot save " + saved_name(dir, name) + ": " + m.c_str());
    };
    auto put_all = [&](const std::string& in) {
        put(in, "7.in", f.kept.text());
        put(in, "expected.out", f.v.expected);
        put(in, "original.in", f.drawn.text());
        // When the files go into an existing folder, an earlier finding's actual.out would
        // otherwise stay and pass for this one's. ec is what is tested, as remove() also returns
        // false when there was no such file, which is fine.
        if (f.v.wrote) {
            put(in, "actual.out", f.v.actual);
        } else if (fs::remove(saved_name(in, "actual.out"), ec), ec) {
            throw trouble("cannot remove " + saved_name(dir, "actual.out") + ": " + ec.message());
        }
        put(in, "report.txt", text);
    };
    // The files go into a new folder beside it first, which then takes the
    // save folder's place whole: two runs that save at once never mix
    // their files. A save folder that holds other files too gets each of
    // them replaced in it instead.
    const std::string made = make_beside(parent.string(), "." + full.filename().string() + ".new-");
    try {
        put_all(made);
        int err = 0;
        // symlink_status also sees a dangling link as something there. After a successful rename
        // `made` no longer exists under its old name, so nothing is left to clear up.
        if (!fs::exists(fs::symlink_status(dir, ec)) && rename_folder(made, full.string(), err)) return;
        // The state is read again, so a folder that another run has put there meanwhile is seen. A
        // link to a folder is not swapped; it falls through, and the files are replaced in the
        // folder it points to.
        if (fs::is_directory(fs::symlink_status(dir, ec)) && only_a_finding(dir) &&
            exchange_folders(made, full.string(), err)) {
            fs::remove_all(made, ec);  // the earlier finding's
            return;
        }
        fs::create_directories(dir, ec);
        if (ec) throw trouble("cannot save the finding in " + dir + ": " + ec.message());
        put_all(dir);
    } catch (...) {
        // Clearing up reports into ec and does not throw, so the first error is the one passed on.
        fs::remove_all(made, ec);
        throw;
    }
    // Reached only after the files were written into the save folder itself; the new folder is
    // then a spare copy.
    fs::remove_all(made, ec);
}

}  // namespace quibbet::stress
