// Which folder the window program keeps its maps in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/maps_folder.h"

// Read down the table: a non-empty maps value always wins; otherwise a start of "menu" with a home
// gives the kelvane-maps folder under home; any other start, no start or no home gives nullopt,
// which keeps the current folder.
TEST(MapsFolder, KelvaneMapsFirstThenTheMenusFolderElseTheCurrentOne) {
    struct Case {
        const char *maps, *start, *home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/data/maps", nullptr, "/home/ann", "/data/maps"},
        {"/data/maps", "menu", "/home/ann", "/data/maps"},
        {nullptr, "menu", "/home/ann", "/home/ann/kelvane-maps"},
        {"", "menu", "/home/ann", "/home/ann/kelvane-maps"},
        {nullptr, nullptr, "/home/ann", std::nullopt},  // a terminal: the current folder
        {nullptr, "terminal", "/home/ann", std::nullopt},
        {nullptr, "menu", nullptr, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(chosenMapsFolder(c.maps, c.start, c.home), c.folder);
}

TEST(MapsFolder, EnteringMakesTheFolderOnFirstStart) {
    namespace fs = std::filesystem;
    fs::path before = fs::current_path();
    // The run's random seed gives each run its own scratch name, and removing it first makes this
    // a true first start.
    fs::path base = fs::temp_directory_path() / ("kv-maps-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(base);
    EXPECT_EQ(enterMapsFolder((base / "kelvane-maps").string()), std::nullopt);
    EXPECT_EQ(fs::current_path(), base / "kelvane-maps");
    fs::current_path(before);
    std::ofstream((base / "plain").string()) << "x";
    // A plain file where a parent folder should be makes entering fail; the result then holds
    // something, and the current folder stays put.
    EXPECT_NE(enterMapsFolder((base / "plain" / "maps").string()), std::nullopt);
    EXPECT_EQ(fs::current_path(), before);
    fs::remove_all(base);
}
