// What finding a program needs of Windows: a '/' or a backslash in a name
// a path, PATH is split at ';' after the working folder, and a program is
// any regular file (Windows says at its start whether it runs).
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "stress/system/find_program.hpp"

namespace quibbet::stress {

const char* const program_suffix = ".exe";

const char* const name_separators = "/\\";
const char path_list_separator = ';';

// The working folder first, as Windows looks for programs.
std::string search_path() {
    const char* path = std::getenv("PATH");
    return std::string(".;") + (path ? path : "");
}

bool runnable(const std::filesystem::path& p, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return true;
    why = std::filesystem::exists(p, ec) ? "not a regular file" : "No such file or directory";
    return false;
}

std::string own_folder() {
    char buf[MAX_PATH * 4];
    const DWORD len = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (len == 0 || len == sizeof buf) return ".\\";
    std::string self(buf, len);
    return self.substr(0, self.find_last_of("/\\") + 1);
}

}  // namespace quibbet::stress
