/*
 * Keeps findings as numbered folders and finds them again by listing the disk, with no index
 * beside them. save() first looks through kept_findings() for the same bytes, then fills a
 * temporary folder and renames it to a free number, so that a new number appears with its files
 * already in it. save_tests() goes over the same listing and copies out pairs. Writing goes
 * through put(), which turns a failed open or commit into trouble, whereas the listings pass over
 * what they cannot use.
 */
#include "stress/finding/save.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/output.hpp"
#include "stress/errors.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

namespace fs = std::filesystem;

namespace {

// (With '/' on every system, as the report names a finding's folder.)
std::string joined(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).generic_string(); }

// At most 15 digits, so std::stoll cannot overflow, and no leading zero, so 7 and 07 are not two
// names of one number. 0 itself is refused, which leaves it to the save folder's own files.
bool is_number(const std::string& name) {
    return !name.empty() && name.size() <= 15 && name[0] != '0' &&
           name.find_first_not_of("0123456789") == std::string::npos;
}

// A regular file's bytes (at most `most`); false where it is no regular
// file (a link is not followed) or cannot be read.
bool read_kept(const std::string& name, std::string& text, std::size_t most = 256u << 20) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(name, ec))) return false;
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return false;
    text.clear();
    char buf[65536];
    std::size_t got = 0;
    while (text.size() < most && (got = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, got);
    const bool ok = !std::ferror(in) && text.size() <= most;
    std::fclose(in);
    return ok;
}

// `content` as the file `name` in `in`, replacing a file or link of that
// name (never followed); shown in messages as `shown`.
void put(const std::string& in, const std::string& name, const std::string& content, const std::string& shown) {
    const std::string file = joined(in, name);
    std::error_code ec;
    const fs::file_type there = fs::symlink_status(file, ec).type();
    // A link passes because it is replaced itself, not its target; a directory, a pipe or a device
    // is refused before anything is opened.
    if (there != fs::file_type::not_found && there != fs::file_type::regular && there != fs::file_type::symlink)
        throw trouble("cannot save " + joined(shown, name) + ": it is not a regular file");
    output_file out;
    message m = out.open(file.c_str(), output_file::links::replace, true);
    if (m.empty()) {
        std::fwrite(content.data(), 1, content.size(), out.stream());  // commit() checks every write
        m = out.commit();
    }
    if (!m.empty()) throw trouble("cannot save " + joined(shown, name) + ": " + m.c_str());
}

}  // namespace

void check_save_folder(const std::string& dir, const char* option) {
    // The folder itself, or the nearest folder above it that is there,
    // where save() would make it.
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    for (;;) {
        const fs::file_status st = fs::status(p, ec);
        // Climbs one level for each missing folder: for /a/b/c where only /a is there, it stops at
        // /a. The comparison with the parent ends the climb at the root, which is its own parent.
        if (st.type() == fs::file_type::not_found && p.has_parent_path() && p.parent_path() != p) {
            p = p.parent_path();
            continue;
        }
        // A plain file in the way sets no error code, so ENOTDIR supplies the words.
        if (st.type() != fs::file_type::directory)
            throw user_error(std::string(option) + " " + dir + ": " +
                             (ec ? ec.message() : std::string(std::strerror(ENOTDIR))));
        break;
    }
    if (const int err = may_write(p.string()); err != 0)
        throw user_error(std::string(option) + " " + dir + ": " + std::strerror(err));
}

std::vector<kept_finding> kept_findings(const std::string& dir) {
    std::vector<kept_finding> all;
    std::error_code ec;
    if (!fs::is_directory(fs::status(dir, ec))) return all;
    if (fs::is_regular_file(fs::symlink_status(joined(dir, "7.in"), ec))) all.push_back({0, dir});
    // A folder without a 7.in may leave an error in ec, but increment() sets ec afresh before the
    // loop condition reads it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_number(name) || it->symlink_status(ec).type() != fs::file_type::directory) continue;
        if (fs::is_regular_file(fs::symlink_status(joined(it->path().string(), "7.in"), ec)))
            all.push_back({std::stoll(name), joined(dir, name)});
    }
    std::sort(all.begin(), all.end(), [](const kept_finding& a, const kept_finding& b) { return a.number < b.number; });
    return all;
}

std::string save(const setup& s, const finding& f, const std::function<std::string(const std::string&)>& report) {
    const std::string& dir = s.o.save;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw trouble("cannot save the finding in " + dir + ": " + ec.message());
    // The same file kept already: that finding.
    const std::string text = f.kept.text();
    for (const kept_finding& k : kept_findings(dir)) {
        std::string there;
        // The limit is one byte above the wanted size: for a text of 10 bytes it is 11, enough to
        // see that a longer file differs without reading a huge one to its end. Number 0 is left
        // out, so a file kept only in the earlier layout still gets a numbered folder.
        if (k.number > 0 && read_kept(joined(k.folder, "7.in"), there, text.size() + 1) && there == text)
            return k.folder;
    }
    // The next number after every one there, a finding's or not (a folder
    // without its 7.in, a link, a file).
    long long last = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (const std::string name = it->path().filename().string(); is_number(name))
            last = std::max(last, std::stoll(name));
    // Made in the save folder itself, so the later rename stays on one file system; its name is no
    // number, so listings skip it.
    const std::string made = make_beside(dir, ".new-");
    try {
        put(made, "7.in", text, dir);
        put(made, "expected.out", f.v.expected, dir);
        put(made, "original.in", f.drawn.text(), dir);
        // No file at all tells a solver that wrote no list from one whose list was empty.
        if (f.v.wrote) put(made, "actual.out", f.v.actual, dir);
        for (long long number = last + 1; number < last + 1000; ++number) {
            std::string to = joined(dir, std::to_string(number));
            // Written again for each number tried, since the report names the folder it ends up
            // in.
            put(made, "report.txt", report(to), to);
            int err = 0;
            if (rename_folder(made, to, err)) return to;
            // A file system without a rename that replaces nothing: a
            // plain one, where nothing is there.
            if ((err == EINVAL || err == ENOSYS) && !fs::exists(fs::symlink_status(to, ec))) {
                fs::rename(made, to, ec);
                if (!ec) return to;
                err = ec.value();
            }
            // These two errors mean the number was taken since the listing, by another run for
            // example, so the next is tried; any other would fail there too.
            if (err != EEXIST && err != ENOTEMPTY) throw_trouble("cannot save the finding as " + to, err);
        }
        throw trouble("cannot save the finding in " + dir + ": a thousand numbers after " + std::to_string(last) +
                      " are taken");
    } catch (...) {
        fs::remove_all(made, ec);
        throw;
    }
}

std::vector<long long> save_tests(const std::string& save_dir, const std::string& dir) {
    std::vector<long long> written;
    const std::vector<kept_finding> all = kept_findings(save_dir);
    if (all.empty()) return written;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw trouble("cannot write the tests in " + dir + ": " + ec.message());
    for (const kept_finding& k : all) {
        std::string in, out;
        // A finding that lacks either file is skipped whole, so no input is written without its
        // expected list.
        if (!read_kept(joined(k.folder, "7.in"), in) || !read_kept(joined(k.folder, "expected.out"), out)) continue;
        const std::string name = std::to_string(k.number);
        put(dir, name + ".in", in, dir);
        put(dir, name + ".out", out, dir);
        written.push_back(k.number);
    }
    return written;
}

}  // namespace quibbet::stress
