// The installed editor's data folder: used only where the user's folder has no
// data files of its own, and never for what the editor writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/data_folder.h"
#include "platform/host/files.h"
#include "platform/pc/probes.h"
#include "storage/map_index.h"
#include "unit_support.h"

namespace fs = std::filesystem;

TEST(InstalledData, ServesOnlyAFolderWithoutItsOwnFileList) {
    unit::InScratchFolder folder;
    fs::create_directories("prefix/bin");
    fs::create_directories("prefix/share/kelvane");
    fs::create_directories("work");
    fs::create_directories("bare/bin");
    unit::writeFile("prefix/bin/kelvane", "");
    unit::writeFile("bare/bin/kelvane", "");
    unit::writeFile("prefix/share/kelvane/files.lst", "edit.but\n");
    unit::writeFile("prefix/share/kelvane/edit.but", "installed");
    std::string installed = (folder.dir / "prefix/share/kelvane").string();

    fs::current_path(folder.dir / "work");
    EXPECT_EQ(installedDataFolder((folder.dir / "prefix/bin/kelvane").string()), installed);
    EXPECT_EQ(installedDataFolder((folder.dir / "bare/bin/kelvane").string()), std::nullopt);  // a build tree
    unit::writeFile("files.lst", "edit.but\n");
    EXPECT_EQ(installedDataFolder((folder.dir / "prefix/bin/kelvane").string()), std::nullopt);
    fs::remove("files.lst");

    setFallbackDataFolder(installed);
    EXPECT_EQ(fileExists("EDIT.BUT"), -1);
    auto bytes = readWholeFile("edit.but");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "installed");
    unit::writeFile("edit.but", "own");  // the user's own copy wins
    bytes = readWholeFile("edit.but");
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "own");
    // the index is made in the user's folder even if one were installed
    unit::writeFile("../prefix/share/kelvane/manames.dat", "");
    ASSERT_TRUE(openIndex());
    closeIndex();
    EXPECT_TRUE(fs::exists("manames.dat"));
    setFallbackDataFolder("");
    EXPECT_EQ(fileExists("files.lst"), 0);
}

// Every installed program finds the same data folder: kelvane and kvtool in
// bin/, kvtool-print in libexec/kelvane/; a link to one elsewhere leads to it.
TEST(InstalledData, EveryInstalledProgramFindsTheSameFolder) {
    unit::InScratchFolder folder;
    for (const char* dir : {"prefix/bin", "prefix/libexec/kelvane", "prefix/share/kelvane", "build/tools", "links"})
        fs::create_directories(dir);
    for (const char* program : {"prefix/bin/kelvane", "prefix/bin/kvtool", "prefix/libexec/kelvane/kvtool-print",
                                "build/kvtool", "build/tools/kvtool-print"})
        unit::writeFile(program, "");
    unit::writeFile("prefix/share/kelvane/files.lst", "edit.but\n");
    fs::create_symlink(folder.dir / "prefix/libexec/kelvane/kvtool-print", "links/kvtool-print");
    const std::optional<std::string> installed = (folder.dir / "prefix/share/kelvane").string();
    struct Case {
        const char* program;
        std::optional<std::string> data;
    } cases[] = {
        {"prefix/bin/kelvane", installed},
        {"prefix/bin/kvtool", installed},
        {"prefix/libexec/kelvane/kvtool-print", installed},
        {"links/kvtool-print", installed},
        {"build/kvtool", std::nullopt},  // a build tree has no share/kelvane
        {"build/tools/kvtool-print", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(installedShareFolder((folder.dir / c.program).string()), c.data) << c.program;
    // from any folder, the helper finds the data as kvtool does
    fs::create_directories("maps");
    fs::current_path(folder.dir / "maps");
    EXPECT_EQ(installedDataFolder((folder.dir / "prefix/libexec/kelvane/kvtool-print").string()), installed);
}
