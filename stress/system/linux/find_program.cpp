// What finding a program needs of Linux: "/" in a name makes it a path,
// PATH is split at ':', and a program is a regular file this user may run.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "stress/system/find_program.hpp"

namespace quibbet::stress {

const char* const program_suffix = "";

const char* const name_separators = "/";
const char path_list_separator = ':';

std::string search_path() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
}

bool runnable(const std::filesystem::path& p, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        why = std::filesystem::exists(p, ec) ? "not a regular file" : "No such file or directory";
        return false;
    }
    if (::access(p.c_str(), X_OK) != 0) {
        const int err = errno;
        why = std::strerror(err);
        // A script saved without its x bit, as an editor saves one.
        struct stat st {};
        if (err == EACCES && ::stat(p.c_str(), &st) == 0 && (st.st_mode & 0111) == 0)
            why += " (it is not marked as a program: chmod +x " + p.lexically_normal().string() + ")";
        return false;
    }
    return true;
}

std::string own_folder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return self.parent_path().string() + "/";
}

}  // namespace quibbet::stress
