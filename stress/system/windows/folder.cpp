// Folders on Windows: by name, through std::filesystem and the system's
// own calls; a link found (a symbolic link, or a junction, which any user
// may make) is reported, or removed itself, never followed.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

#include "stress/errors.hpp"
#include "stress/system/folder.hpp"

namespace quibbet::stress {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail_ec(const std::string& what, const std::error_code& ec) {
    throw trouble(what + ": " + ec.message());
}

std::string joined(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }

// Removes `p` (a path in the system's long form, "\\\\?\\...", which no
// depth a solver makes exceeds) and all it holds. A link or junction (a
// reparse point) is removed itself, never entered: std::filesystem's
// remove_all enters a junction, and would empty the folder it leads to.
bool remove_tree(const std::wstring& p, DWORD& code, int depth = 0) {
    const DWORD attributes = ::GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        ::SetFileAttributesW(p.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    const bool is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (is_folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        if (depth > 8192) {
            code = ERROR_FILENAME_EXCED_RANGE;
            return false;
        }
        WIN32_FIND_DATAW entry;
        const HANDLE find = ::FindFirstFileW((p + L"\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) {
            code = ::GetLastError();
            if (code != ERROR_FILE_NOT_FOUND) return false;
        } else {
            bool all = true;
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..") continue;
                all = remove_tree(p + L"\\" + name, code, depth + 1) && all;
            } while (all && ::FindNextFileW(find, &entry));
            ::FindClose(find);
            if (!all) return false;
        }
    }
    // A folder, or a link to one (a junction included), goes by
    // RemoveDirectory; anything else by DeleteFile.
    if (is_folder ? ::RemoveDirectoryW(p.c_str()) : ::DeleteFileW(p.c_str())) return true;
    code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// `p` in the long form remove_tree takes.
std::wstring long_form(const fs::path& p) {
    std::error_code ec;
    std::wstring w = fs::absolute(p, ec).make_preferred().wstring();
    if (ec) w = fs::path(p).make_preferred().wstring();
    return w.rfind(L"\\\\?\\", 0) == 0 ? w : L"\\\\?\\" + w;
}

// remove_tree, again for a while where it fails: a process that has just
// ended may hold its folder and files open a little longer (a sharing
// violation), as may a virus scanner, or a crashed one while the system
// ends it (up to ten seconds on a busy machine).
void remove_patiently(const fs::path& p, std::error_code& ec) {
    for (int attempt = 0;; ++attempt) {
        DWORD code = 0;
        if (remove_tree(long_form(p), code)) {
            ec.clear();
            return;
        }
        ec = std::error_code(static_cast<int>(code), std::system_category());
        if (attempt == 1000) return;
        ::Sleep(10);
    }
}

}  // namespace

int may_write(const std::string& dir) { return ::_access(dir.c_str(), 2) == 0 ? 0 : errno; }

std::string make_beside(const std::string& dir, const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = (std::filesystem::path(dir) /
                                  (prefix + std::to_string(::GetTickCount64() % 1000000) + std::to_string(attempt)))
                                     .string();
        if (::CreateDirectoryA(name.c_str(), nullptr)) return name;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw trouble("cannot make a folder in " + dir + ": system error " + std::to_string(::GetLastError()));
}

bool rename_folder(const std::string& from, const std::string& to, int& err) {
    if (::MoveFileExA(from.c_str(), to.c_str(), 0)) return true;
    err = EEXIST;
    return false;
}

folder::~folder() = default;

folder::folder(folder&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      parent_(std::exchange(o.parent_, -1)),
      leaf_(std::move(o.leaf_)),
      path_(std::move(o.path_)) {}

folder& folder::operator=(folder&& o) noexcept {
    if (this != &o) {
        fd_ = std::exchange(o.fd_, -1);
        parent_ = std::exchange(o.parent_, -1);
        leaf_ = std::move(o.leaf_);
        path_ = std::move(o.path_);
    }
    return *this;
}

bool folder::is_open() const { return !path_.empty(); }

long long folder::room() const {
    std::error_code ec;
    const fs::space_info space = fs::space(path_, ec);
    return ec ? -1 : static_cast<long long>(space.available);
}

folder folder::make_work() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) fail_ec("cannot find the temporary folder", ec);
    std::random_device seed;
    std::mt19937_64 g((static_cast<unsigned long long>(seed()) << 32) ^ ::GetTickCount64() ^ ::GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "quibbet-stress-%012llx", static_cast<unsigned long long>(g() >> 16));
        const fs::path p = base / name;
        if (fs::create_directory(p, ec)) return folder(-1, p.string());
        if (ec) fail_ec("cannot make a work folder in " + base.string(), ec);
    }
    throw trouble("cannot make a work folder in " + base.string() + ": every name tried is taken");
}

folder folder::make(const std::string& name) const {
    const std::string p = joined(path_, name);
    std::error_code ec;
    if (!fs::create_directory(p, ec)) {
        if (ec) fail_ec("cannot make " + p, ec);
        throw_trouble("cannot make " + p, EEXIST);
    }
    return folder(-1, p);
}

void folder::write(const std::string& name, const std::string& text) const {
    const std::string p = joined(path_, name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) throw_trouble("cannot write " + p, EEXIST);
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (!out) throw_trouble("cannot write " + p, errno);
    const bool put = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int err = errno;
    if (std::fclose(out) != 0 || !put) throw_trouble("cannot write " + p, put ? errno : err);
}

found_file folder::read(const std::string& name, std::size_t bound) const {
    const std::string p = joined(path_, name);
    found_file f;
    // Opened as it is, a link or junction included (never followed), and
    // judged by the handle's own file: what is read is what was judged.
    const HANDLE h = ::CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return f;
        throw trouble("cannot open " + p + ": system error " + std::to_string(code));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(h);
        throw trouble("cannot look at " + p + ": system error " + std::to_string(code));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1)
        f.what = found_file::kind::link;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        f.what = found_file::kind::folder;
    else if (::GetFileType(h) != FILE_TYPE_DISK)
        f.what = found_file::kind::other;
    if (f.what != found_file::kind::missing) {
        ::CloseHandle(h);
        return f;
    }
    f.text.resize(bound + 1);
    std::size_t got = 0;
    DWORD code = 0;
    while (got < f.text.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(f.text.size() - got, 1 << 20));
        if (!::ReadFile(h, &f.text[got], want, &n, nullptr)) {
            code = ::GetLastError();
            break;
        }
        if (n == 0) break;
        got += n;
    }
    ::CloseHandle(h);
    if (code != 0) throw trouble("cannot read " + p + ": system error " + std::to_string(code));
    f.text.resize(got);
    // Its size as the handle saw it (what was read stops past the bound).
    const long long seen =
        static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    f.size = std::max(seen, static_cast<long long>(got));
    f.what = got > bound ? found_file::kind::too_big : found_file::kind::regular;
    if (got > bound) f.text.resize(bound);
    return f;
}

void folder::remove(const std::string& name) const {
    std::error_code ec;
    remove_patiently(joined(path_, name), ec);
    if (ec) fail_ec("cannot remove " + joined(path_, name), ec);
}

void folder::clear() const {
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code gone;
        remove_patiently(it->path(), gone);
        if (gone) fail_ec("cannot remove " + it->path().string(), gone);
    }
    if (ec) fail_ec("cannot read " + path_, ec);
}

void folder::remove_work() {
    if (path_.empty()) return;
    std::error_code ec;
    remove_patiently(path_, ec);
    if (ec) fail_ec("cannot remove " + path_, ec);
    path_.clear();
}

}  // namespace quibbet::stress
