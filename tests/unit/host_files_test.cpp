// The file services the tool reaches files through, on the disk and on the
// memory folder alike: what lies at a name, folder listings that never follow
// a link, making and entering folders, resolved paths, and files replaced
// together or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/host/file_system.h"
#include "unit_support.h"

namespace {

namespace fs = std::filesystem;

// A failed read turns into its failure text in parentheses, so a comparison that fails shows why
// the file could not be read instead of just an empty string.
std::string textOf(const std::string& path) {
    FileRead read = readPath(path);
    return read.ok() ? std::string(read.bytes.begin(), read.bytes.end()) : "(" + readFailureText(read.status) + ")";
}

// A write that does not succeed fails the test and names the path.
void put(const std::string& path, std::string_view text) { ASSERT_TRUE(replaceWholeFile(path, text).ok()) << path; }

// Gives each listed entry's kind by name; a name listed twice is reported, because the map would
// silently keep only one of them.
std::map<std::string, EntryKind> listed(const std::string& folder) {
    FolderListing listing = folderListing(folder);
    EXPECT_TRUE(listing.ok()) << folder << ": " << listing.error;
    std::map<std::string, EntryKind> kinds;
    for (const auto& e : listing.entries) EXPECT_TRUE(kinds.emplace(e.name, e.kind).second) << "twice: " << e.name;
    return kinds;
}

// Every test runs in a fresh scratch folder on the disk and again on a fresh
// memory folder.
class HostFiles : public testing::TestWithParam<bool> {
  protected:
    // The memory folder is emptied on each set-up so that no file from an earlier test carries
    // over; the disk run gets its own scratch folder instead.
    void SetUp() override {
        if (memory()) {
            useMemoryFiles();
            clearMemoryFiles();
        } else {
            scratch = std::make_unique<unit::InScratchFolder>();
        }
    }
    // Switching back to the disk here keeps the memory folder from leaking into the
    // non-parameterised suites that run afterwards.
    void TearDown() override {
        if (memory()) useDiskFiles();
        scratch.reset();
    }
    bool memory() const { return GetParam(); }
    std::unique_ptr<unit::InScratchFolder> scratch;
};

// testing::Bool runs every test twice, with false named Disk and true named Memory.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, HostFiles, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& place) { return place.param ? "Memory" : "Disk"; });

}  // namespace

// makeFolder makes the missing folders above, accepts a folder that is already there, and takes
// doubled or trailing slashes; a file in the way gives EEXIST, or ENOTDIR for a name below it.
TEST_P(HostFiles, FoldersAreMadeWithTheFoldersAboveAndEntered) {
    EXPECT_EQ(makeFolder("maps/old/deep"), 0);
    EXPECT_EQ(makeFolder("maps/old"), 0) << "a folder that is there is fine";
    EXPECT_EQ(makeFolder("maps//new/"), 0);
    put("maps/note", "n");
    EXPECT_EQ(makeFolder("maps/note"), EEXIST);
    EXPECT_EQ(makeFolder("maps/note/below"), ENOTDIR);
    EXPECT_EQ((listed("maps")), (std::map<std::string, EntryKind>{
                                    {"old", EntryKind::Folder}, {"new", EntryKind::Folder}, {"note", EntryKind::File}}));
    EXPECT_EQ(listed("maps/old/deep").size(), 0u) << "an empty folder lists nothing";

    // enterFolder changes the folder that later relative names start from, so "here" lands in
    // maps/old and "../there" in maps; "../.." then leads back to the start.
    EXPECT_EQ(enterFolder("maps/note"), ENOTDIR);
    EXPECT_EQ(enterFolder("maps/none"), ENOENT);
    ASSERT_EQ(enterFolder("maps/old"), 0);
    put("here", "in old");
    put("../there", "in maps");
    EXPECT_TRUE(isFolder("deep"));
    EXPECT_FALSE(isFolder("here"));
    ASSERT_EQ(enterFolder("../.."), 0);
    EXPECT_EQ(textOf("maps/old/here"), "in old");
    EXPECT_EQ(textOf("maps/there"), "in maps");
    EXPECT_EQ(textOf("./maps/old/../old/here"), "in old");
}

// Listing "./maps/sets/.." gives the same entries as "maps", so dots in the folder name are taken
// as steps through folders.
TEST_P(HostFiles, KindsAndListingsTellFilesFromFolders) {
    ASSERT_EQ(makeFolder("maps/sets"), 0);
    put("maps/map1.dat", "m");
    put("maps/sets/k.tsx", "t");
    const std::map<std::string, EntryKind> expected = {{"map1.dat", EntryKind::File}, {"sets", EntryKind::Folder}};
    EXPECT_EQ(listed("maps"), expected);
    EXPECT_EQ(listed("./maps/sets/.."), expected);
    EXPECT_EQ(kindOf("maps"), EntryKind::Folder);
    EXPECT_EQ(kindOf("maps/map1.dat"), EntryKind::File);
    EXPECT_EQ(kindOf("maps/none"), EntryKind::Missing);
    EXPECT_EQ(folderListing("maps/none").error, ENOENT);
    EXPECT_EQ(folderListing("maps/map1.dat").error, ENOTDIR);
    // folderEntries names what the listing holds
    auto names = folderEntries("maps");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"map1.dat", "sets"}));
}

// With 300 bytes and a limit of 299 the read refuses, returns no bytes and still reports the size;
// a limit equal to the size reads the file.
TEST_P(HostFiles, FilesOverTheLimitTellTheirSize) {
    put("big", std::string(300, 'b'));
    FileRead read = readPath("big", 299);
    EXPECT_EQ(read.status, ReadStatus::TooLarge);
    EXPECT_EQ(read.size, 300u);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(readPath("big", 300).size, 300u);
}

// A resolved path is absolute and keeps names that do not exist as written, yet "none/.." still
// collapses, so "maps/sets/none/../k.tsx" ends in "/sets/k.tsx".
TEST_P(HostFiles, ResolvedPathsTakeDotsAndMissingNamesAsWritten) {
    ASSERT_EQ(makeFolder("maps/sets"), 0);
    std::string maps = resolvedPath("maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.front(), '/');
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"maps/sets", maps + "/sets"},
        {"./maps/sets/../sets/", maps + "/sets"},
        {"maps/sets/none/../k.tsx", maps + "/sets/k.tsx"},
        {"maps/none/deeper", maps + "/none/deeper"},
        {"maps/../maps", maps},
        {"maps/sets/../..", resolvedPath(".")},
    };
    // Each expected value is built from the resolved "maps", so the cases hold wherever the
    // scratch folder lies.
    for (const auto& c : cases) EXPECT_EQ(resolvedPath(c.path), c.expected) << c.path;
    // The root has no folder above it, so ".." at the root stays "/".
    EXPECT_EQ(resolvedPath("/"), "/");
    EXPECT_EQ(resolvedPath("/.."), "/");
}

// replaceWholeFiles checks every target before writing any of them; when a check fails, failed
// gives the index of the refused entry and beforeWriting says that nothing was touched.
TEST_P(HostFiles, FilesReplacedTogetherAreAllNewOrAllOld) {
    ASSERT_EQ(makeFolder("out"), 0);
    put("out/map.tmx", "old map");
    put("out/map-tiles.png", "old picture");
    const std::string map = "new map", picture = "new picture";
    // The spans point into map and picture, so both strings must outlive every replacement list
    // that uses them.
    auto bytes = [](const std::string& s) { return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
    std::vector<FileReplacement> both = {{"out/map-tiles.png", bytes(picture)}, {"out/map.tmx", bytes(map)}};

    // a folder at the second name: refused before anything is written
    ASSERT_EQ(makeFolder("out/blocked.tmx"), 0);
    // The picture comes first, so if checks ran only as each file was written, the picture would
    // already be new when the second name was refused.
    std::vector<FileReplacement> blocked = {both[0], {"out/blocked.tmx", bytes(map)}};
    TogetherResult refused = replaceWholeFiles(blocked);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.failed, 1u);
    EXPECT_TRUE(refused.beforeWriting);
    EXPECT_EQ(refused.result.error, EISDIR);
    EXPECT_EQ(textOf("out/map-tiles.png"), "old picture");
    // Three entries are map.tmx, map-tiles.png and the blocking folder, so no temporary file was
    // left.
    EXPECT_EQ(listed("out").size(), 3u) << "nothing left behind";

    TogetherResult done = replaceWholeFiles(both);
    EXPECT_TRUE(done.ok()) << writeFailureText(done.result);
    EXPECT_EQ(textOf("out/map-tiles.png"), "new picture");
    EXPECT_EQ(textOf("out/map.tmx"), "new map");
    // Still three entries after the success: each temporary name was renamed over its target.
    EXPECT_EQ(listed("out").size(), 3u) << "nothing left behind";
}

// What the memory folder cannot hold: links, special files, permissions.
TEST(HostFilesOnDisk, ListingsNeverFollowLinksAndKindsFollowThemWhenAsked) {
    // Links, pipes and permissions are checked on the disk alone.
    unit::InScratchFolder folder;
    fs::create_directory("folder");
    unit::writeFile("file", "f");
    fs::create_symlink("folder", "to-folder");
    fs::create_symlink("file", "to-file");
    fs::create_symlink("nowhere", "dangling");
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    // The listing reports each link as a link, whether it leads to a folder, a file or nowhere,
    // and the pipe as Other.
    EXPECT_EQ(listed("."), (std::map<std::string, EntryKind>{{"folder", EntryKind::Folder},
                                                              {"file", EntryKind::File},
                                                              {"to-folder", EntryKind::Link},
                                                              {"to-file", EntryKind::Link},
                                                              {"dangling", EntryKind::Link},
                                                              {"pipe", EntryKind::Other}}));
    // kindOf follows links unless Links::Refuse is given; a dangling link followed is Missing,
    // while a pipe is Other both ways.
    struct Case {
        const char* name;
        EntryKind followed, refused;
    } cases[] = {
        {"to-folder", EntryKind::Folder, EntryKind::Link},
        {"to-file", EntryKind::File, EntryKind::Link},
        {"dangling", EntryKind::Missing, EntryKind::Link},
        {"pipe", EntryKind::Other, EntryKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kindOf(c.name), c.followed) << c.name;
        EXPECT_EQ(kindOf(c.name, Links::Refuse), c.refused) << c.name;
    }
    // isFolder follows the link to its folder.
    EXPECT_TRUE(isFolder("to-folder"));
}

// resolvedPath resolves a link before applying the ".." that follows it, so "away/.." is the
// folder above outside, not maps/sets.
TEST(HostFilesOnDisk, ResolvedPathsFollowLinksOutOfTheirFolder) {
    unit::InScratchFolder folder;
    fs::create_directories("maps/sets");
    fs::create_directory("outside");
    fs::create_symlink("../../outside", "maps/sets/away");
    std::string base = resolvedPath(".");
    EXPECT_EQ(resolvedPath("maps/sets/away/k.tsx"), base + "/outside/k.tsx");
    EXPECT_EQ(resolvedPath("maps/sets/away/../k.tsx"), base + "/k.tsx") << "'..' after a link leaves where it leads";
}

// A read-only file gives EACCES and a pipe EINVAL, both found before writing, so "fresh", listed
// first, is never made.
TEST(HostFilesOnDisk, FilesReplacedTogetherRefuseReadOnlyAndSpecialFilesAndKeepPermissions) {
    unit::InScratchFolder folder;
    unit::writeFile("locked", "keep");
    fs::permissions("locked", fs::perms::owner_read);
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    unit::writeFile("shared", "old");
    fs::permissions("shared", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string text = "new";
    std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (auto [blocker, error] : {std::pair{"locked", EACCES}, std::pair{"pipe", EINVAL}}) {
        std::vector<FileReplacement> files = {{"fresh", bytes}, {blocker, bytes}};
        TogetherResult r = replaceWholeFiles(files);
        EXPECT_EQ(r.result.error, error) << blocker;
        EXPECT_EQ(r.failed, 1u);
        EXPECT_FALSE(fs::exists("fresh")) << blocker;
    }
    std::vector<FileReplacement> files = {{"shared", bytes}, {"fresh", bytes}};
    ASSERT_TRUE(replaceWholeFiles(files).ok());
    EXPECT_EQ(textOf("shared"), "new");
    // Replacing keeps the old file's permission bits rather than giving the new file default ones.
    EXPECT_EQ(fs::status("shared").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The four entries are locked, pipe, shared and fresh, so no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 4) << "nothing left behind";
}

// A bare name lies in ".", a trailing slash leaves an empty file name, and inner doubled slashes
// stay as written while the one before the name is dropped.
TEST(HostFileNames, FolderNameAndJoinTakeNamesAsWritten) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"map1.dat", ".", "map1.dat"},     {"maps/map1.dat", "maps", "map1.dat"}, {"/map1.dat", "/", "map1.dat"},
        {"a//b/map1.dat", "a//b", "map1.dat"}, {"maps//map1.dat", "maps", "map1.dat"}, {"maps/", "maps", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
    // joinPath adds a slash only where none ends the folder, keeps "./", gives the name alone for
    // an empty folder, and keeps an absolute second part unchanged.
    EXPECT_EQ(joinPath("maps", "map1.dat"), "maps/map1.dat");
    EXPECT_EQ(joinPath("maps/", "map1.dat"), "maps/map1.dat");
    EXPECT_EQ(joinPath(".", "map1.dat"), "./map1.dat");
    EXPECT_EQ(joinPath("", "map1.dat"), "map1.dat");
    EXPECT_EQ(joinPath("maps", "/data/kvmashp1.dat"), "/data/kvmashp1.dat");
}
