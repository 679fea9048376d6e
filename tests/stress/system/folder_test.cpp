// The folders quibbet_stress works in, through their files: what stands
// under a name a solver was to write, read up to its bound and no byte
// past it, never through a link; a file that cannot be made said with the
// system's reason; and a tree of any shape removed whole, on a file system
// whose entries carry no type too.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif
#if defined(__linux__)
#include <dirent.h>
#include <dlfcn.h>
#endif

#include "stress/errors.hpp"
#include "stress/system/folder.hpp"

#if defined(__linux__)
// A file system whose folder entries carry no type (DT_UNKNOWN: XFS
// without ftype, some network and FUSE ones): this readdir takes the C
// library's place in the tests, and blanks every entry's type while
// `untyped` is set.
static bool untyped = false;

extern "C" struct dirent* readdir(DIR* d) {
    static const auto real = reinterpret_cast<struct dirent* (*)(DIR*)>(::dlsym(RTLD_NEXT, "readdir"));
    struct dirent* e = real(d);
    if (e && untyped) e->d_type = DT_UNKNOWN;
    return e;
}
#endif

namespace quibbet::stress {
namespace {

namespace fs = std::filesystem;

// A work folder of the test's own, gone at its end.
struct Folder : ::testing::Test {
    folder work = folder::make_work();
    folder here = work.make("here");
    fs::path at(const char* name) const { return fs::path(here.path()) / name; }
    void TearDown() override { work.remove_work(); }
};

TEST_F(Folder, AFileIsReadUpToItsBoundAndNoFurther) {
    const struct {
        const char* what;
        std::size_t size, bound;
        found_file::kind kind;
    } rows[] = {
        {"empty", 0, 26, found_file::kind::regular},
        {"one byte under its bound", 25, 26, found_file::kind::regular},
        {"exactly its bound", 26, 26, found_file::kind::regular},
        {"one byte past its bound", 27, 26, found_file::kind::too_big},
        {"far past its bound", 1 << 20, 26, found_file::kind::too_big},
    };
    for (const auto& row : rows) {
        here.clear();
        const std::string text(row.size, '1');
        here.write("7.out", text);
        const found_file f = here.read("7.out", row.bound);
        EXPECT_EQ(f.what, row.kind) << row.what;
        // Past its bound, its first bytes, as many as the bound, and its size.
        EXPECT_EQ(f.text, text.substr(0, row.bound)) << row.what;
        EXPECT_EQ(f.size, static_cast<long long>(row.size)) << row.what;
    }
    EXPECT_EQ(here.read("nothing", 26).what, found_file::kind::missing);
}

TEST_F(Folder, WhatIsNoFileIsSaidAndNeverFollowed) {
    std::ofstream(fs::path(work.path()) / "outside") << "1 1 \n";
    here.make("a folder");
    std::error_code ec;
    fs::create_symlink(fs::path(work.path()) / "outside", at("a link"), ec);
    const bool links = !ec;  // (Windows: only where the user may make links)
    fs::create_hard_link(fs::path(work.path()) / "outside", at("a hard link"), ec);
    const bool hard_links = !ec;
    EXPECT_EQ(here.read("a folder", 26).what, found_file::kind::folder);
    if (links) {
        EXPECT_EQ(here.read("a link", 26).what, found_file::kind::link);
    }
    if (hard_links) {
        EXPECT_EQ(here.read("a hard link", 26).what, found_file::kind::link);
    }
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo(at("a pipe").c_str(), 0600), 0);
    EXPECT_EQ(here.read("a pipe", 26).what, found_file::kind::other);  // and no wait for a writer
#endif
}

TEST_F(Folder, ATreeOfAnyShapeGoesWhole) {
    // Deep, wide, with files, links and folders without rights.
    fs::path p = at("deep");
    for (int level = 0; level < 300; ++level) p /= "d";
    fs::create_directories(p);
    for (int k = 0; k < 200; ++k) std::ofstream(at("deep") / ("f" + std::to_string(k))) << k;
    std::error_code ec;
    fs::create_directory_symlink(work.path(), at("deep") / "back", ec);
    fs::permissions(at("deep") / "d", fs::perms::none, ec);
    here.remove("deep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("deep"))));
    EXPECT_TRUE(fs::exists(work.path()));
    here.make("again");
    here.clear();
    EXPECT_TRUE(fs::is_empty(here.path()));
}

TEST_F(Folder, AFileThatCannotBeMadeIsSaidWithTheSystemsReason) {
    here.write("7.in", "1 1 1 5");
    try {
        here.write("7.in", "2 1 1 5 5");
        ADD_FAILURE() << "a second 7.in was written";
    } catch (const trouble& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + at("7.in").string() + ": " + std::strerror(EEXIST));
    }
}

#if defined(__linux__)
TEST_F(Folder, AWorkFolderOfEntriesWithoutTypesGoesWhole) {
    fs::create_directories(at("a") / "b" / "c");
    std::ofstream(at("a") / "b" / "file") << 1;
    std::ofstream(at("file")) << 1;
    const std::string path = work.path();
    untyped = true;
    EXPECT_NO_THROW(work.remove_work());
    untyped = false;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}
#endif

}  // namespace
}  // namespace quibbet::stress
