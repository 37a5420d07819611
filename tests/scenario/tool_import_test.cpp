// kvtool import as a user meets it: a JSON map under the name Tiled's export
// gives it (.json), or under a name that says nothing, taken by what it
// holds; and a number past the next free one, whose blank records between
// are told, and found again by check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario_support.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

struct ImportFolder {
    scenario::Scratch scratch;
    fs::path work = scratch.dir / "work";

    ImportFolder() {
        fs::create_directories(work / "maps");
        EXPECT_EQ(run("generate -o map1.dat --size 16x17 --seed 11").status, 0);
        const std::string data = " --data '" + scenario::dataDir().string() + "'";
        EXPECT_EQ(run("export map1.dat -o plain.tmj" + data).status, 0);
        EXPECT_EQ(run("export map1.dat -o plain.tmx" + data).status, 0);
    }
    ToolRun run(const std::string& args) const {
        ToolRun r;
        r.status = scenario::runShell("cd '" + work.string() + "' && " + scenario::timed(KV_TOOL) + " " + args +
                                      " > ../tool.out 2> ../tool.err");
        r.out = scratch.read("tool.out");
        r.err = scratch.read("tool.err");
        return r;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(work / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(ToolImport, JsonAndXmlAreTakenByWhatTheFileHolds) {
    ImportFolder f;
    const std::string map = f.read("map1.dat");
    ASSERT_FALSE(map.empty());
    fs::copy_file(f.work / "plain.tmj", f.work / "exported.json");
    fs::copy_file(f.work / "plain.tmj", f.work / "map.txt");
    fs::copy_file(f.work / "plain.tmx", f.work / "saved.xml");
    fs::copy_file(f.work / "plain.tmj", f.work / "mislabelled.tmx");
    {
        std::ofstream blank(f.work / "indented.json", std::ios::binary);
        blank << "\xEF\xBB\xBF \r\n\t" << f.read("plain.tmj");
    }
    struct Case {
        std::string file, note;  // note: empty when the name says what the file holds
    } cases[] = {
        {"plain.tmj", ""},
        {"plain.tmx", ""},
        {"exported.json", "kvtool import: exported.json: read as a Tiled JSON map (.tmj), by what it holds\n"},
        {"indented.json", "kvtool import: indented.json: read as a Tiled JSON map (.tmj), by what it holds\n"},
        {"map.txt", "kvtool import: map.txt: read as a Tiled JSON map (.tmj), by what it holds\n"},
        {"saved.xml", "kvtool import: saved.xml: read as a Tiled XML map (.tmx), by what it holds\n"},
        {"mislabelled.tmx", "kvtool import: mislabelled.tmx: read as a Tiled JSON map (.tmj), by what it holds\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(f.work / "back.dat");
        ToolRun r = f.run("import " + c.file + " -o back.dat");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.note);
        EXPECT_EQ(f.read("back.dat"), map);
    }
    {
        std::ofstream other(f.work / "notes.txt", std::ios::binary);
        other << "width=16\n";
    }
    ToolRun refused = f.run("import notes.txt -o back2.dat");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kvtool import: notes.txt: not a Tiled map: it begins with neither '<' (XML, .tmx) nor "
                           "'{' (JSON, .tmj or .json)\n");
    EXPECT_FALSE(fs::exists(f.work / "back2.dat"));
}

// Records between the last one and a number given past it are left blank,
// and import says which; check then counts them as a problem.
TEST(ToolImport, ANumberPastTheNextFreeOneTellsOfTheBlankRows) {
    ImportFolder f;
    struct Case {
        std::string number, note;
    } cases[] = {
        {"", ""},
        {"--number 2", ""},
        {"--number 4", "kvtool: maps: record 3 is left blank: the editor lists it as a row that loads nothing\n"},
        {"--number 9", "kvtool: maps: records 5-8 are left blank: the editor lists them as rows that load nothing\n"},
        {"--number 4 --force", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ToolRun r = f.run("import plain.tmx --into maps " + c.number);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.note);
    }
    ToolRun check = f.run("check maps");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("record 3 is blank"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("records 5-8 are blank"), std::string::npos) << check.out;
}

}  // namespace
