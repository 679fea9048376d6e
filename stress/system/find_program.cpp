// Finding the program a name names, the same on every system, over the
// pieces each system gives (find_program.hpp).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "stress/system/contain.hpp"
#include "stress/system/find_program.hpp"

namespace quibbet::stress {

// Builds the list of places, tries each with each suffix, and returns the first that runnable
// accepts, so the order of both lists decides which program wins. An empty result means failure;
// why is filled before the search starts, so it means something only then.
std::string find_program(const std::string& name, std::string& why) {
    namespace fs = std::filesystem;
    if (name.empty()) {
        why = "an empty name";
        return {};
    }
    why = "No such file or directory";
    const bool is_path = name.find_first_of(name_separators) != std::string::npos;
    std::vector<fs::path> places;
    if (is_path) {
        places.emplace_back(name);
    } else {
        const std::string dirs = search_path();
        // An empty entry stands for the working folder: "/a::/b" gives /a, "." and /b, and an
        // empty search path gives "." alone. The last entry has no separator after it, so the loop
        // ends only once that entry is added.
        for (std::size_t start = 0;;) {
            const std::size_t end = dirs.find(path_list_separator, start);
            const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            places.push_back(fs::path(dir.empty() ? "." : dir) / name);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // The bare name comes first, so a file named exactly as given wins over one with the suffix
    // added in the same folder.
    std::vector<std::string> suffixes{""};
    if (*program_suffix != '\0') suffixes.emplace_back(program_suffix);
    for (const fs::path& place : places)
        for (const std::string& suffix : suffixes) {
            std::error_code ec;
            fs::path p = fs::absolute(place.string() + suffix, ec);
            if (ec || !runnable(p, why)) continue;
            // Its folder without "." or "..", so that the path runs as the
            // report prints it; the name itself as given (a link stays one).
            const fs::path dir = fs::canonical(p.parent_path(), ec);
            // Where the folder cannot be resolved, the absolute path that passed the check is
            // returned instead.
            return ec ? p.string() : (dir / p.filename()).string();
        }
    // What people mean who get this wrong once: a command with arguments,
    // or a program in the working folder named without "./".
    if (name.find(' ') != std::string::npos)
        why +=
            "; the option takes one program with no arguments: put the command in a script (a file that starts "
            "with a #! line) and give that";
    else if (!is_path) {
        // A string of its own, so that this extra check cannot overwrite the message in why.
        std::string beside_why;
        why = "not found in PATH";
        if (runnable(fs::absolute(name), beside_why)) why += "; did you mean ./" + name + "?";
    }
    return {};
}

// Combines the errno of a failed start with the file's first line; a file that cannot be opened
// counts as no script.
std::string exec_hint(const std::string& program, int err) {
    std::string first;
    if (std::FILE* in = std::fopen(program.c_str(), "rb")) {
        char line[256] = "";
        if (std::fgets(line, sizeof line, in)) first = line;
        std::fclose(in);
    }
    // Without a line end, find_first_of gives npos and min keeps the whole text; "#!/bin/sh\n" is
    // cut from 10 characters to 9.
    first.resize(std::min(first.size(), first.find_first_of("\r\n")));
    const bool script = first.rfind("#!", 0) == 0;
    // The script itself was just read, so ENOENT speaks of its interpreter: "#! /usr/bin/env
    // python3" names /usr/bin/env.
    if (err == ENOENT && script) {
        std::string interpreter = first.substr(2);
        interpreter.erase(0, interpreter.find_first_not_of(" \t"));
        return " (" + first + ": no such interpreter: " + interpreter.substr(0, interpreter.find_first_of(" \t")) +
               " is not there)";
    }
    if (err == ENOEXEC)
        return script ? " (its #! line names no program this system runs)"
                      : " (no program this system runs, and no #! line: a script needs one first, such as "
                        "#!/usr/bin/env python3)";
    // Must come before the plain EACCES case, which would otherwise answer for root too.
    if (err == EACCES && contained().root && contained().namespaces)
        return " (run by root, a solver runs as an id of its own: it, its interpreter and their folders must be "
               "readable and searchable by others; or is it on a file system mounted noexec?)";
    if (err == EACCES) return " (is it on a file system mounted noexec?)";
    return {};
}

}  // namespace quibbet::stress
