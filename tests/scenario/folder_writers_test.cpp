// Writers that meet in one maps folder: the tool and the editor saving new maps
// at the same moment, an index planted as a link, a save cut off between the
// map file and its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "model/map_model.h"
#include "scenario_support.h"
#include "storage/map_file.h"

namespace {

using scenario::Scratch;
namespace fs = std::filesystem;

std::string mapOf(std::int16_t terrainCode) {
    HexMap map;
    for (int row = 1; row <= 17; ++row)
        for (int column = 1; column <= 16; ++column) map.at(column, row) = terrainCode;
    return formatMapFile(16, 17, 1, map);
}

std::string recordsOf(std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* t : texts) out += fitDescription(t);
    return out;
}

std::string clickOf(const std::string& file, int i) { return scenario::clickButton(file, i); }

// The editor's script that saves its map as new under the description.
std::string saveAsNewScript(const std::string& description) {
    return scenario::enterEditor() + clickOf("edit.but", 12) + clickOf("other.but", 1) + "type " + description +
           "\nkey enter\n" + clickOf("other.but", 5) + clickOf("disk.but", 4);
}

// A folder "maps" of three maps beside a Tiled map to import, in a scratch
// folder that also holds the editor's data files.
struct Folder {
    Scratch s;
    Folder() {
        s.copyData();
        fs::create_directory(s.path("maps"));
        for (const auto& e : fs::directory_iterator(scenario::dataDir())) fs::copy_file(e.path(), s.path("maps") / e.path().filename());
        s.write("maps/manames.dat", recordsOf({"ONE", "TWO", "THREE"}));
        for (int n = 1; n <= 3; ++n) s.write("maps/map" + std::to_string(n) + ".dat", mapOf(static_cast<std::int16_t>(20 + n)));
        s.write("ford.dat", mapOf(44));
        EXPECT_EQ(tool("export ford.dat -o ford.tmx"), 0);
    }
    // The tool in the scratch folder, its output added to OUT and tool.err.
    int tool(const std::string& args, const std::string& out = "tool.out") const {
        return scenario::runShell("cd '" + s.dir.string() + "' && " + scenario::timed(KV_TOOL) + " " + args + " >> " +
                                  out + " 2>> tool.err");
    }
    // Every map file and record, after the writers: numbers 1..n, each with a file.
    void expectEveryMapKept(int maps) const {
        std::string index = s.read("maps/manames.dat");
        ASSERT_EQ(index.size(), static_cast<std::size_t>(maps) * 24) << index;
        for (int n = 1; n <= maps; ++n)
            EXPECT_TRUE(s.exists("maps/map" + std::to_string(n) + ".dat")) << n;
        EXPECT_FALSE(s.exists("maps/map" + std::to_string(maps + 1) + ".dat"));
    }
};

TEST(FolderWriters, TwoImportsAtOnceTakeTwoNumbers) {
    Folder f;
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        int status = scenario::runShell("cd '" + f.s.dir.string() + "' && (" + scenario::timed(KV_TOOL) +
                                        " import ford.tmx --into maps > a.out 2>&1 & " + scenario::timed(KV_TOOL) +
                                        " import ford.tmx --into maps > b.out 2>&1 & wait)");
        ASSERT_EQ(status, 0);
        std::string a = f.s.read("a.out"), b = f.s.read("b.out");
        EXPECT_NE(a, b) << "both took one number: " << a;
        ASSERT_NO_FATAL_FAILURE(f.expectEveryMapKept(3 + 2 * (trial + 1)));
    }
}

TEST(FolderWriters, AnEditorAndAnImportSavingAtOnceKeepBoth) {
    Folder f;
    f.s.write("maps/save.script", saveAsNewScript("from the editor"));
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        // the import starts at different moments of the editor's run
        std::string pause = "sleep 0.0" + std::to_string(trial % 10);
        int status = scenario::runShell("cd '" + f.s.dir.string() + "/maps' && (" + scenario::timed(KV_HEADLESS) +
                                        " save.script > ../e.out 2>&1 & " + pause + "; " + scenario::timed(KV_TOOL) +
                                        " import ../ford.tmx --into . > ../i.out 2>&1 & wait)");
        ASSERT_EQ(status, 0);
        ASSERT_NO_FATAL_FAILURE(f.expectEveryMapKept(3 + 2 * (trial + 1)));
        std::string index = f.s.read("maps/manames.dat");
        // the two newest records: the editor's and the import's, in either order
        std::set<std::string> newest{index.substr(index.size() - 48, 24), index.substr(index.size() - 24)};
        EXPECT_EQ(newest, (std::set<std::string>{fitDescription("FROM THE EDITOR"), fitDescription("")}));
    }
}

TEST(FolderWriters, TwoEditorsSavingAsNewAtOnceKeepBoth) {
    Folder f;
    f.s.write("maps/a.script", saveAsNewScript("editor a"));
    f.s.write("maps/b.script", saveAsNewScript("editor b"));
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(trial);
        int status = scenario::runShell("cd '" + f.s.dir.string() + "/maps' && (" + scenario::timed(KV_HEADLESS) +
                                        " a.script > ../a.out 2>&1 & " + scenario::timed(KV_HEADLESS) +
                                        " b.script > ../b.out 2>&1 & wait)");
        ASSERT_EQ(status, 0);
        ASSERT_NO_FATAL_FAILURE(f.expectEveryMapKept(3 + 2 * (trial + 1)));
        std::string index = f.s.read("maps/manames.dat");
        std::set<std::string> newest{index.substr(index.size() - 48, 24), index.substr(index.size() - 24)};
        EXPECT_EQ(newest, (std::set<std::string>{fitDescription("EDITOR A"), fitDescription("EDITOR B")}));
    }
}

TEST(FolderWriters, AnIndexPlantedAsALinkIsNeverWrittenThrough) {
    Folder f;
    f.s.write("outside", recordsOf({"OUTSIDE"}));
    fs::remove(f.s.path("maps/manames.dat"));
    fs::create_symlink("../outside", f.s.path("maps/manames.dat"));
    EXPECT_EQ(f.tool("rename maps 1 changed"), 1);
    EXPECT_EQ(f.tool("import ford.tmx --into maps"), 1);
    EXPECT_NE(f.s.read("tool.err").find("manames.dat is a symbolic link"), std::string::npos) << f.s.read("tool.err");
    EXPECT_FALSE(f.s.exists("maps/map4.dat"));
    // the editor's save says so and writes neither file
    f.s.write("maps/save.script", saveAsNewScript("planted") + "shot said.png\n");
    scenario::runShell("cd '" + f.s.dir.string() + "/maps' && " + scenario::timed(KV_HEADLESS) + " save.script > /dev/null 2>&1");
    EXPECT_EQ(scenario::textAt(f.s.shot("maps/said.png"), 68, 72, 24), "MANAMES.DAT IS A LINK!  ");
    EXPECT_FALSE(f.s.exists("maps/map1.dat.new"));
    EXPECT_EQ(f.s.read("outside"), recordsOf({"OUTSIDE"}));
    EXPECT_NE(f.tool("check maps", "check.out"), 0);
    EXPECT_NE(f.s.read("check.out").find("manames.dat: a symbolic link"), std::string::npos) << f.s.read("check.out");
}

// strace stops the tool with SIGKILL at the chosen write of its import: the
// first is the new map file's temporary, the second the index record.
// Returns the tool's exit status as the shell saw it (137 for the kill).
int importKilledAtWrite(const Folder& f, int write) {
    scenario::runShell("cd '" + f.s.dir.string() + "' && { strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=" +
                       std::to_string(write) + " " + KV_TOOL + " import ford.tmx --into maps > /dev/null 2>&1; echo $? > killed.status; }");
    return std::atoi(f.s.read("killed.status").c_str());
}

TEST(FolderWriters, ASaveCutOffBetweenItsWritesIsFoundAndRecovered) {
    if (scenario::runShell("strace -o /dev/null true > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot trace here";
    Folder f;
    // cut off inside the map file: its temporary is left, the folder as it was
    EXPECT_EQ(importKilledAtWrite(f, 1), 137);
    EXPECT_FALSE(f.s.exists("maps/map4.dat"));
    // cut off before the record: map4.dat without one
    EXPECT_EQ(importKilledAtWrite(f, 2), 137);
    ASSERT_TRUE(f.s.exists("maps/map4.dat"));
    EXPECT_EQ(f.s.read("maps/manames.dat"), recordsOf({"ONE", "TWO", "THREE"}));
    EXPECT_EQ(f.tool("check maps", "check.out"), 1);
    std::string check = f.s.read("check.out");
    EXPECT_NE(check.find("map4.dat: no record in manames.dat"), std::string::npos) << check;
    EXPECT_NE(check.find("left over from a write that was cut off"), std::string::npos) << check;
    // the next writer gives map 4 its record, says so, and takes 5
    EXPECT_EQ(f.tool("import ford.tmx --into maps"), 0);
    EXPECT_NE(f.s.read("tool.err").find("map4.dat had no record"), std::string::npos) << f.s.read("tool.err");
    EXPECT_NE(f.s.read("tool.out").find("map 5: map5.dat"), std::string::npos) << f.s.read("tool.out");
    EXPECT_EQ(f.s.read("maps/manames.dat"), recordsOf({"ONE", "TWO", "THREE", "RECOVERED MAP 4", ""}));
}

TEST(FolderWriters, ImportTakesTheFirstNumberWithNeitherFileNorRecord) {
    Folder f;
    // records 4 and 5 blank (as --number 6 leaves them), map5.dat present without text
    f.s.write("maps/manames.dat", recordsOf({"ONE", "TWO", "THREE", "", "", "SIX"}));
    f.s.write("maps/map6.dat", mapOf(30));
    f.s.write("maps/map4.dat", mapOf(30));
    EXPECT_EQ(f.tool("import ford.tmx --into maps"), 0);
    EXPECT_NE(f.s.read("tool.out").find("map 5: map5.dat"), std::string::npos) << f.s.read("tool.out");
    EXPECT_EQ(f.s.read("maps/map4.dat"), mapOf(30));
}

}  // namespace
