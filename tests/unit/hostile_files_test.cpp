// Odd and planted things in the folder, as a damaged disk or someone who can put
// files there would leave them: pipes, devices, folders and links in place of the
// data files, the index and the save's fresh file, and files over the limit.
// Only regular files (after links) are data, nothing waits on a pipe, and a
// save never writes through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/map_model.h"
#include "control/program_flow.h"
#include "kit/resource_file.h"
#include "platform/host/files.h"
#include "platform/pc/pc.h"
#include "platform/pc/probes.h"
#include "platform/pc/program_error.h"
#include "storage/map_file.h"
#include "storage/map_index.h"
#include "unit_support.h"

namespace {

namespace fs = std::filesystem;

// A read that waits on a pipe would stall the suite: the alarm ends the test
// program instead, which fails it.
struct Deadline {
    Deadline() { ::alarm(20); }
    ~Deadline() { ::alarm(0); }
};

enum class Odd { Pipe, LinkToDevice, Folder, DanglingLink };

const char* nameOf(Odd odd) {
    switch (odd) {
        case Odd::Pipe: return "a pipe";
        case Odd::LinkToDevice: return "a link to /dev/null";
        case Odd::Folder: return "a folder";
        case Odd::DanglingLink: return "a dangling link";
    }
    return "";
}

void plant(Odd odd, const std::string& name) {
    switch (odd) {
        case Odd::Pipe: ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); break;
        case Odd::LinkToDevice: fs::create_symlink("/dev/null", name); break;
        case Odd::Folder: fs::create_directory(name); break;
        case Odd::DanglingLink: fs::create_symlink("nowhere/at/all", name); break;
    }
}

constexpr Odd AllOdd[] = {Odd::Pipe, Odd::LinkToDevice, Odd::Folder, Odd::DanglingLink};

std::string readText(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The entries of the current folder whose names start with prefix.
int entriesStartingWith(const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

void setSmallMap() {
    mapWidth = 16;
    mapHeight = 17;
    mapSize = 1;
    hexMap.cells.fill(10);
    mapDescription = fitDescription("SAVED");
}

}  // namespace

TEST(HostileFiles, SpecialFilesAreNeverDataAndNothingWaits) {
    Deadline deadline;
    for (Odd odd : AllOdd) {
        SCOPED_TRACE(nameOf(odd));
        unit::InScratchFolder folder;
        for (const char* name : {"map1.dat", "kvmashp1.dat", "cmap.box", "files.lst", "other.dat"})
            plant(odd, name);
        EXPECT_EQ(fileExists("other.dat"), 0);
        EXPECT_EQ(mapFileExists(1), 0);
        FileRead read = readFile("other.dat");
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.status, ReadStatus::TooLarge);
        // a map: "file not present!"; nothing in memory changes
        hexMap.cells.fill(33);
        EXPECT_EQ(loadMap(1), MapFileResult::Missing);
        EXPECT_EQ(hexMap.at(1, 1), 33);
        // a resource or the palette: the platform's file error
        resetPc();
        std::vector<std::int16_t> buffer(10, 0);
        try {
            loadResource("cmap.box", buffer);
            ADD_FAILURE() << "a box picture was loaded";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.words, "File not found");
        }
        EXPECT_THROW(loadPalette("kvmashp1.dat"), ProgramError);
        // the list of required files
        checkRequiredFiles();
        EXPECT_FALSE(filesPresent);
    }
}

TEST(HostileFiles, AnIndexThatIsNoRegularFileIsNeverAFalseSuccess) {
    Deadline deadline;
    for (Odd odd : {Odd::Pipe, Odd::LinkToDevice, Odd::Folder}) {
        SCOPED_TRACE(nameOf(odd));
        unit::InScratchFolder folder;
        plant(odd, IndexFileName);
        EXPECT_FALSE(openIndex());
        EXPECT_EQ(countMaps(), 0);
        setSmallMap();
        if (odd == Odd::LinkToDevice) {
            // a link is never written through, and no map is left without its record
            EXPECT_TRUE(indexIsLink());
            EXPECT_EQ(saveMap(1), MapFileResult::IndexIsLink);
            EXPECT_FALSE(fs::exists("map1.dat"));
        } else {
            // the map itself is saved; the user is told its name was not
            EXPECT_EQ(saveMap(1), MapFileResult::IndexFailed);
            EXPECT_EQ(readText("map1.dat"), formatMapFile(16, 17, 1, hexMap));
        }
        closeIndex();
    }
    // A dangling link is not followed to create a file elsewhere.
    unit::InScratchFolder folder;
    fs::create_directory("elsewhere");
    fs::create_symlink("elsewhere/index", IndexFileName);
    EXPECT_FALSE(openIndex());
    EXPECT_FALSE(fs::exists("elsewhere/index"));
    closeIndex();
    // A link to a regular file outside the folder is not followed either: the
    // records would land in that file.
    unit::writeFile("elsewhere/real", std::string(48, 'R'));
    fs::remove(IndexFileName);
    fs::create_symlink("elsewhere/real", IndexFileName);
    EXPECT_FALSE(openIndex());
    EXPECT_TRUE(indexIsLink());
    setSmallMap();
    EXPECT_EQ(saveMap(1), MapFileResult::IndexIsLink);
    EXPECT_EQ(readText("elsewhere/real"), std::string(48, 'R'));
    closeIndex();
}

TEST(HostileFiles, ASaveNeverWritesThroughAPlantedLink) {
    unit::InScratchFolder folder;
    fs::create_directory("outside");
    unit::writeFile("outside/victim", "precious");
    unit::writeFile("map1.dat", "old map");
    // the names a save of map 1 used to write first
    fs::create_symlink("outside/victim", "map1.dat.new");
    ::mkfifo("map2.dat.new", 0644);
    ASSERT_TRUE(openIndex());
    setSmallMap();
    EXPECT_EQ(saveMap(1), MapFileResult::Ok);
    EXPECT_EQ(saveMap(2), MapFileResult::Ok);
    closeIndex();
    EXPECT_EQ(readText("outside/victim"), "precious");
    EXPECT_EQ(fs::symlink_status("map1.dat").type(), fs::file_type::regular);
    EXPECT_EQ(readText("map1.dat"), formatMapFile(16, 17, 1, hexMap));
    EXPECT_EQ(readText("map2.dat"), formatMapFile(16, 17, 1, hexMap));
    // nothing else was left beside the maps: only the planted names
    EXPECT_EQ(entriesStartingWith("map1.dat."), 1);
    EXPECT_EQ(entriesStartingWith("map2.dat."), 1);
}

TEST(HostileFiles, NamesUpToTheLimitAreReplacedWholeAndTheirTemporaryNamesFit) {
    unit::InScratchFolder folder;
    for (std::size_t length : {1u, 8u, 244u, 245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        std::string name(length, 'm');
        std::string temp = temporaryNameFor(name);
        EXPECT_LE(temp.size(), 255u);
        EXPECT_TRUE(isTemporaryName(temp));
        EXPECT_EQ(temporaryNameFor("sub/" + name).substr(0, 4), "sub/");
        ASSERT_TRUE(replaceWholeFile(name, std::string_view("first")).ok());
        ASSERT_TRUE(replaceWholeFile(name, std::string_view("second")).ok());
        EXPECT_EQ(readText(name), "second");
        fs::remove(name);
    }
    EXPECT_TRUE(fs::is_empty("."));
    for (const char* name : {"map1.dat", "manames.dat", "map1.dat.new", "map1.dat.new.ABCDEF", "x.new.abc"})
        EXPECT_FALSE(isTemporaryName(name)) << name;
}

TEST(HostileFiles, ReplacingRefusesWhatIsNoFileAndLeavesNothingBehind) {
    unit::InScratchFolder folder;
    fs::create_directory("folder");
    ::mkfifo("pipe", 0644);
    unit::writeFile("locked", "keep");
    fs::permissions("locked", fs::perms::owner_read);
    struct Case {
        const char* name;
        WriteStatus expected;
    } cases[] = {
        {"folder", WriteStatus::NotWritable},
        {"pipe", WriteStatus::NotWritable},
        {"locked", WriteStatus::NotWritable},
        {"missing-folder/file", WriteStatus::NotWritable},
        {"fresh", WriteStatus::Ok},
    };
    Deadline deadline;
    for (const auto& c : cases) {
        WriteResult r = replaceWholeFile(c.name, std::string_view("new bytes"));
        EXPECT_EQ(r.status, c.expected) << c.name;
        EXPECT_EQ(r.ok(), writeFailureText(r).empty()) << c.name;
    }
    EXPECT_EQ(readText("locked"), "keep");
    EXPECT_EQ(readText("fresh"), "new bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 4);
}

TEST(HostileFiles, FilesOverTheLimitAreTooLargeNotMissing) {
    unit::InScratchFolder folder;
    for (const char* name : {"huge.box", "kvmashp1.dat", "files.lst"}) {
        std::ofstream(name).close();
        fs::resize_file(name, DefaultReadLimit + 1);  // sparse: no disk taken
    }
    EXPECT_EQ(readFile("huge.box").status, ReadStatus::TooLarge);
    EXPECT_EQ(readFile("huge.box", DefaultReadLimit + 1).status, ReadStatus::Ok);
    resetPc();
    std::vector<std::int16_t> buffer(10, 0);
    for (const char* name : {"huge.box", "kvmashp1.dat"}) {
        try {
            if (std::string(name) == "huge.box") loadResource(name, buffer);
            else loadPalette(name);
            ADD_FAILURE() << name << " was read";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.words, "File too large") << name;
        }
    }
    resetPc();
    testing::internal::CaptureStdout();
    checkRequiredFiles();
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(filesPresent);
    EXPECT_NE(said.find("files.lst"), std::string::npos) << said;
    EXPECT_NE(said.find("too large"), std::string::npos) << said;
}
