#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Platform/Win32/Path.h"

namespace fs = std::filesystem;

TEST(PathFileExists, AcceptsBothSeparatorsAndFolders) {
    const fs::path root = fs::temp_directory_path() / ("win32-path-" + std::to_string(::getpid()));
    fs::create_directories(root / "media" / "sub");
    std::ofstream(root / "media" / "sub" / "a.x") << "x";
    const std::string base = root.string();

    EXPECT_TRUE(PathFileExistsA((base + "/media/sub/a.x").c_str()));
    EXPECT_TRUE(PathFileExistsA((base + "\\media\\sub\\a.x").c_str()));
    EXPECT_TRUE(PathFileExistsA((base + "/media\\sub/a.x").c_str()));
    EXPECT_TRUE(PathFileExistsA((base + "\\media\\").c_str())) << "a folder exists too";
    EXPECT_FALSE(PathFileExistsA((base + "\\media\\b.x").c_str()));
    EXPECT_FALSE(PathFileExistsA(""));
    EXPECT_FALSE(PathFileExistsA(nullptr));
    fs::remove_all(root);
}
