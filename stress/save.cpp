#include "stress/save.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/output.hpp"
#include "stress/errors.hpp"
#include "stress/folder.hpp"

namespace quibbet::stress {

namespace fs = std::filesystem;

namespace {

std::string saved_name(const std::string& dir, const char* name) { return (fs::path(dir) / name).string(); }

}  // namespace

void check_save_folder(const std::string& dir) {
    // The folder itself, or the nearest folder above it that is there,
    // where save() would make it.
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    for (;;) {
        const fs::file_status st = fs::status(p, ec);
        if (st.type() == fs::file_type::not_found && p.has_parent_path() && p.parent_path() != p) {
            p = p.parent_path();
            continue;
        }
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
    const fs::path parent = full.has_filename() ? full.parent_path() : full.parent_path().parent_path();
    fs::create_directories(parent, ec);
    if (ec) throw trouble("cannot save the finding in " + dir + ": " + ec.message());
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
    std::string prefix = ".";  // (appended: g++ 12 warns of "." + a temporary, wrongly, at -O3 in C++20)
    prefix += full.filename().string();
    prefix += ".new-";
    const std::string made = make_beside(parent.string(), prefix);
    try {
        put_all(made);
        int err = 0;
        if (!fs::exists(fs::symlink_status(dir, ec)) && rename_folder(made, full.string(), err)) return;
        if (fs::is_directory(fs::symlink_status(dir, ec)) && only_a_finding(dir) &&
            exchange_folders(made, full.string(), err)) {
            fs::remove_all(made, ec);  // the earlier finding's
            return;
        }
        fs::create_directories(dir, ec);
        if (ec) throw trouble("cannot save the finding in " + dir + ": " + ec.message());
        put_all(dir);
    } catch (...) {
        fs::remove_all(made, ec);
        throw;
    }
    fs::remove_all(made, ec);
}

}  // namespace quibbet::stress
