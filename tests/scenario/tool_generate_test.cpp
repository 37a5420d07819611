// kvtool generate run as a user runs it in a scratch folder: the generator's
// map written whole or added to a maps folder, its seed printed so that it
// can be made again, and every mistake in the options refused in one line
// with status 2 before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model/map_generator.h"
#include "model/map_model.h"
#include "scenario_support.h"
#include "storage/map_file.h"

namespace {

namespace fs = std::filesystem;

// Exit status and the two captured streams of one run of kvtool generate.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The tool's current folder is the scratch folder's "work"; its streams are kept beside it.
struct GenerateFolder {
    scenario::Scratch scratch;
    // Built from scratch.dir, so it depends on scratch being declared first: members are
    // initialised in declaration order.
    fs::path work = scratch.dir / "work";

    GenerateFolder() { fs::create_directories(work); }

    // Runs the tool from inside work with its streams sent to ../tool.out and ../tool.err, one
    // level up in the scratch folder. This keeps them out of files(), and each run overwrites the
    // previous run's streams.
    ToolRun run(const std::string& args) const {
        ToolRun r;
        r.status = scenario::runShell("cd '" + work.string() + "' && " + scenario::timed(KV_TOOL) + " generate " +
                                      args + " > ../tool.out 2> ../tool.err");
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
    // Walks work recursively and gives names relative to it. A folder shows both as "maps" and
    // through its contents as "maps/map2.dat", so any extra or leftover file changes the set.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(work)) names.insert(e.path().lexically_relative(work).string());
        return names;
    }
};

// Builds the expected bytes in process from the same generator and formatter. The size codes match
// --size in the cases: 16x17 is 1, 32x17 is 2, 16x34 is 3, and no --size gives 4.
std::string generated(std::int16_t size, std::uint64_t seed, const GeneratorKnobs& knobs = {}) {
    return formatMapFile(generateMap(size, seed, knobs));
}

TEST(ToolGenerate, WritesTheGeneratorsMapForEverySize) {
    GenerateFolder f;
    struct Case {
        std::string args;
        std::int16_t size;
        std::uint64_t seed;
        GeneratorKnobs knobs;
    } cases[] = {
        {"--seed 5", 4, 5, {}},
        {"--size 16x17 --seed 5", 1, 5, {}},
        {"--size 32x17 --seed 18446744073709551615", 2, 18446744073709551615ULL, {}},
        {"--size 16X34 --seed 0 --water 30 --woods 20 --rough 10 --towns 3", 3, 0,
         {.waterPercent = 30, .woodsPercent = 20, .roughPercent = 10, .towns = 3}},
        {"--seed 9 --water 0 --woods 0 --rough 0 --towns 0", 4, 9,
         {.waterPercent = 0, .woodsPercent = 0, .roughPercent = 0, .towns = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Every case writes the same map1.dat, so each case also checks that an existing file is
        // replaced.
        ToolRun r = f.run("-o map1.dat " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "seed " + std::to_string(c.seed) + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(f.read("map1.dat"), generated(c.size, c.seed, c.knobs));
    }
    // Only map1.dat may remain after all cases: no temporary or extra file is left in work.
    EXPECT_EQ(f.files(), std::set<std::string>{"map1.dat"});
}

TEST(ToolGenerate, ASeedFromTheClockIsPrintedAndMakesTheSameMapAgain) {
    GenerateFolder f;
    ToolRun first = f.run("-o first.dat --size 16x34 --water 25");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.out.rfind("seed ", 0), 0u) << first.out;
    // Drops the five characters of "seed " and the final newline. For "seed 42\n", 8 bytes long,
    // substr(5, 2) gives "42".
    const std::string seed = first.out.substr(5, first.out.size() - 6);
    ASSERT_EQ(first.out, "seed " + seed + "\n");
    ASSERT_EQ(f.run("-o again.dat --size 16x34 --water 25 --seed " + seed).status, 0);
    EXPECT_EQ(f.read("again.dat"), f.read("first.dat"));
    // The clock seed reproduces the map with the default knobs except water, and 16x34 is size
    // code 3.
    EXPECT_EQ(f.read("first.dat"), generated(3, std::stoull(seed), GeneratorKnobs{.waterPercent = 25}));
}

TEST(ToolGenerate, IntoAFolderAsTheFirstFreeNumberNamedByItsSeed) {
    GenerateFolder f;
    fs::create_directories(f.work / "maps");
    {
        // The folder starts with one index record and map1.dat, so the first free number is 2.
        std::ofstream(f.work / "maps" / "manames.dat", std::ios::binary) << fitDescription("FIRST");
        std::ofstream(f.work / "maps" / "map1.dat", std::ios::binary) << generated(1, 1);
    }
    // The expected description drops leading words until it fits one record. "GENERATED SEED
    // 1234567890123456789" has 34 characters, while "SEED 1234567890123456789" has 24, the
    // one-record length of manames.dat.
    struct Case {
        std::string args;
        std::uint64_t seed;
        std::int16_t size, number;
        std::string description;
    } cases[] = {
        {"--seed 77", 77, 4, 2, "GENERATED SEED 77"},
        {"--seed 123456789 --size 32x17", 123456789, 2, 3, "GENERATED SEED 123456789"},
        {"--seed 1234567890123456789", 1234567890123456789ULL, 4, 4, "SEED 1234567890123456789"},
        {"--seed 18446744073709551615", 18446744073709551615ULL, 4, 5, "18446744073709551615"},
    };
    // The expected index grows by one fitted record per case, in the order the maps are added.
    std::string index = fitDescription("FIRST");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = f.run("--into maps " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string file = "map" + std::to_string(c.number) + ".dat";
        EXPECT_EQ(r.out, "seed " + std::to_string(c.seed) + "\nmap " + std::to_string(c.number) + ": " + file + " \"" +
                             c.description + "\"\n");
        EXPECT_EQ(f.read("maps/" + file), generated(c.size, c.seed));
        index += fitDescription(c.description);
        EXPECT_EQ(f.read("maps/manames.dat"), index);
    }
    // Adding maps never rewrites the map that was already there.
    EXPECT_EQ(f.read("maps/map1.dat"), generated(1, 1));
}

TEST(ToolGenerate, MistakesAreRefusedInOneLineWithNothingWritten) {
    GenerateFolder f;
    fs::create_directories(f.work / "maps");
    // Taken after maps is made, so the empty maps folder is part of the expected set.
    const auto before = f.files();
    struct Case {
        std::string args, reason;
    } cases[] = {
        {"-o x.dat --size 20x20", "--size 20x20: give one of 16x17, 32x17, 16x34 and 32x34"},
        {"-o x.dat --size 32x", "--size 32x: give one of"},
        {"-o x.dat --seed abc", "--seed abc: give a whole number from 0 to 18446744073709551615"},
        {"-o x.dat --seed 12e3", "--seed 12e3: give a whole number"},
        {"-o x.dat --seed=-1", "--seed -1: give a whole number"},
        {"-o x.dat --seed 18446744073709551616", "--seed 18446744073709551616: give a whole number"},
        {"-o x.dat --water 101", "--water 101: give a whole percentage from 0 to 100"},
        {"-o x.dat --woods=-3", "--woods -3: give a whole percentage from 0 to 100"},
        {"-o x.dat --rough 5.5", "--rough 5.5: give a whole percentage from 0 to 100"},
        {"-o x.dat --water 50 --woods 30 --rough 21",
         "--water 50, --woods 30, --rough 21: the water, woods and rough shares add up to more than 100"},
        {"--into maps --water 100 --woods 1", "--water 100, --woods 1, --rough 12: the water, woods and rough shares"},
        {"-o x.dat --towns 100", "--towns 100: give a whole number from 0 to 99"},
        {"-o x.dat --towns some", "--towns some: give a whole number from 0 to 99"},
        {"--seed 3", "give -o MAP.dat or --into FOLDER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = f.run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Only a prefix of the message is checked. The "--seed=-1" case is reported as "--seed
        // -1", and in the --into case the sum names --rough 12 although no rough share was given.
        EXPECT_EQ(r.err.rfind("kvtool generate: " + c.reason, 0), 0u) << r.err;
        // The only newline is the last character, so the refusal is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_EQ(f.files(), before);
}

TEST(ToolGenerate, ReplacesAnOldFileWholeAndRefusesAFolder) {
    GenerateFolder f;
    {
        // The old file is 10000 bytes, so an equal read afterwards shows the file was truncated,
        // not overwritten in place.
        std::ofstream(f.work / "old.dat", std::ios::binary) << std::string(10000, 'x');
    }
    ASSERT_EQ(f.run("-o old.dat --size 16x17 --seed 4").status, 0);
    EXPECT_EQ(f.read("old.dat"), generated(1, 4));
    fs::create_directories(f.work / "taken.dat");
    ToolRun r = f.run("-o taken.dat --seed 4");
    // A folder in the way is a run failure with status 1, not an option mistake with status 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("taken.dat: is a folder"), std::string::npos) << r.err;
}

}  // namespace
