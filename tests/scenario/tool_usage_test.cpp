// kvtool's command line used wrongly, as a user may: every mistake is said in
// one line that names it, with status 2 and nothing written; and the print
// command's paper and hex size in the ways people write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario_support.h"

namespace {

namespace fs = std::filesystem;

// One run's exit status and the two streams it wrote; both streams are read back from files after
// the run ends, not piped.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Gives each test an empty work folder inside a scratch directory; the tool runs inside it, while
// its captured streams land one level up, so files() counts only what the tool itself left behind.
struct UsageFolder {
    scenario::Scratch scratch;
    // Declared after scratch so that scratch.dir exists when this initializer reads it; members
    // are built in declaration order, so swapping the two fields would read scratch before it is
    // constructed.
    fs::path work = scratch.dir / "work";

    UsageFolder() { fs::create_directories(work); }

    ToolRun run(const std::string& program, const std::string& args) const {
        ToolRun r;
        // Changes into the work folder, runs the program through scenario::timed, and sends stdout
        // and stderr to ../tool.out and ../tool.err, beside the work folder, so capturing output
        // never adds to files().
        r.status = scenario::runShell("cd '" + work.string() + "' && " + scenario::timed(program) + " " + args +
                                      " > ../tool.out 2> ../tool.err");
        r.out = scratch.read("tool.out");
        r.err = scratch.read("tool.err");
        return r;
    }
    // Runs the KV_TOOL program; the two-argument form lets a test aim the same command line at
    // another binary.
    ToolRun run(const std::string& args) const { return run(KV_TOOL, args); }
    // Counts only the direct entries of the work folder, not anything nested inside them.
    std::size_t files() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(work)) ++n;
        return n;
    }
};

// Every case must give status 2, an empty stdout, the expected text somewhere in stderr, and
// exactly one line of stderr.
TEST(ToolUsage, EveryMistakeIsNamedInOneLineWithStatusTwo) {
    UsageFolder f;
    struct Case {
        std::string args, said;
    } cases[] = {
        {"rendr map1.dat -o x.png", "kvtool: no command rendr; did you mean render?"},
        {"Print map1.dat -o x.pdf", "kvtool: no command Print; did you mean print?"},
        {"exprot map1.dat -o x.tmx", "did you mean export?"},
        {"--bogus", "kvtool: --bogus: give a command before its options, one of art, sheet,"},
        {"render map1.dat", "kvtool render: --output is required"},
        {"render -o x.png", "kvtool render: MAP is required"},
        {"render map1.dat -o x.png --scale 9", "kvtool render: --scale: Value 9 not in range 1 to 8"},
        {"render map1.dat -o x.png --bogus", "kvtool render: The following argument was not expected: --bogus"},
        {"import --number 0 in.tmx -o x.dat", "kvtool import: --number: Value 0 not in range"},
        {"print map1.dat -o x.pdf --paper A5", "kvtool print: --paper A5: give a4 or letter"},
        {"print map1.dat -o x.pdf --hex 0.6ft", "kvtool print: --hex 0.6ft: give a length from 5mm to 60mm"},
        {"print map1.dat -o x.pdf --hex 70mm", "kvtool print: --hex 70mm: give a length"},
        {"print map1.dat -o x.pdf --hex 3in", "kvtool print: --hex 3in: give a length"},
        {"print map1.dat -o x.pdf --hex 1.2.3cm", "kvtool print: --hex 1.2.3cm: give a length"},
        {"print map1.dat -o x.pdf --hex=-16mm", "kvtool print: --hex -16mm: give a length"},
        {"print map1.dat -o x.pdf --hex inf", "kvtool print: --hex inf: give a length"},
        {"generate --seed 3", "kvtool generate: give -o MAP.dat or --into FOLDER"},
        {"import in.tmx", "kvtool import: give -o MAP.dat or --into FOLDER"},
        {"import in.tmx -o x.dat --into .", "kvtool import: --output excludes --into"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = f.run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // The first newline must be the last character. If stderr were empty, size() - 1 would
        // wrap to npos and this check would pass, so the find above is what rejects an empty
        // stderr.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // Checked once after all cases: no mistake may create a file, not even the cases that name an
    // -o output.
    EXPECT_EQ(f.files(), 0u);
}

TEST(ToolUsage, BareToolNamesItselfAndItsCommands) {
    UsageFolder f;
    ToolRun r = f.run("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("kvtool"), std::string::npos) << r.err;
    for (const char* command : {"render", "print", "import", "generate", "check"})
        EXPECT_NE(r.err.find(command), std::string::npos) << command;
    ToolRun help = f.run("--help");
    EXPECT_EQ(help.status, 0);
    // rfind with start position 0 can only match at the beginning, so a result of 0 means help's
    // stdout starts with this heading.
    EXPECT_EQ(help.out.rfind("Kelvane Map Editor companion tool\nUsage: kvtool ", 0), 0u) << help.out;
}

// kvtool-print is looked for in the same folder as the kvtool binary.
std::string helper() { return (fs::path(KV_TOOL).parent_path() / "kvtool-print").string(); }

// The paper's name in any case, the hex size in mm, cm or inches; a bare
// number is in millimetres. The same size written two ways makes the same
// pages, and a larger hex more pages.
TEST(ToolUsage, PrintTakesPaperInAnyCaseAndLengthsInAnyUnit) {
    UsageFolder f;
    // Every case below prints this map, so a failed generate stops the test here rather than
    // failing each case on its own.
    ASSERT_EQ(f.run("generate -o map1.dat --size 32x34 --seed 7").status, 0);
    const std::string data = " --data '" + scenario::dataDir().string() + "'";
    // Returns the whole stdout of one print, which must start with "x.pdf: ", so two forms count
    // as equal only if the tool reports the same thing for both.
    auto pages = [&](const std::string& options) {
        ToolRun r = f.run("print map1.dat -o x.pdf " + options + data);
        EXPECT_EQ(r.status, 0) << options << ": " << r.err;
        EXPECT_EQ(r.out.rfind("x.pdf: ", 0), 0u) << options << ": " << r.out;
        return r.out;
    };
    struct Case {
        std::string options, sameAs;
    } cases[] = {
        {"--paper A4 --hex 1.6cm", "--paper a4 --hex 16mm"},
        {"--paper a4 --hex 16", "--paper a4 --hex 16mm"},
        {"--hex 16MM", "--paper a4 --hex 16mm"},
        {"--paper Letter --hex 0.6in", "--paper letter --hex 15.24mm"},
        {"--paper LETTER --hex 2.4CM", "--paper letter --hex 24mm"},
    };
    // Each form is compared with a canonical form written in mm, e.g. 0.6in is 0.6 × 25.4 =
    // 15.24mm, and 2.4CM is 24mm.
    for (const auto& c : cases) EXPECT_EQ(pages(c.options), pages(c.sameAs)) << c.options;
    const std::string small = pages("--hex 0.4in"), large = pages("--hex 40mm");
    // substr(7) skips "x.pdf: " (seven characters), so stoi reads the number that follows; 0.4in
    // is 10.16mm, so it must give fewer than 40mm does.
    EXPECT_LT(std::stoi(small.substr(7)), std::stoi(large.substr(7))) << small << large;

    // kvtool-print reads the command line again, alike
    ToolRun refused = f.run(helper(), "print map1.dat -o x.pdf --paper A5");
    // The helper is given the same words as kvtool and must refuse them with the same status and
    // exactly the same one-line message.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kvtool print: --paper A5: give a4 or letter\n");
    ToolRun typo = f.run(helper(), "prnt map1.dat -o x.pdf");
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("did you mean print?"), std::string::npos) << typo.err;
}

}  // namespace
