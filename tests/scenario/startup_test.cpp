// Start-up: the required-file check, the device check and the title screen;
// and how the script runner refuses a script or ends on a failed command.
#include <gtest/gtest.h>

#include "scenario_support.h"

using namespace scenario;

namespace {

// The exact text printed after any missing-file report; tests compare all of standard output to it
// byte for byte, so its line breaks must stay as they are.
const char* const Summary =
    "\nOne or more of the above files is missing.  Please check the archive for\n"
    "for the missing files, place them into the directory, and try again.\n";

}  // namespace

TEST(Startup, MissingFileListGivesOnlyTheSummary) {
    Scratch s;
    // A fresh Scratch is empty, so there is no files.lst: the run prints only the summary and
    // exits with 1 before the title, so the click never runs and no manames.dat is made.
    auto r = s.run("click 10 190\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Summary);
    EXPECT_NE(r.err.find("kelvane: data files are missing here"), std::string::npos) << r.err;
    EXPECT_FALSE(s.exists("manames.dat"));
}

TEST(Startup, MissingFilesAreReportedInOrderAtColumn20) {
    Scratch s;
    s.write("present.ary", "x");
    // "gone.ary" is 8 characters, so 11 spaces bring the message to column 20 on its line. The
    // long name fills past column 19, so its message goes on the next line, indented 19 spaces.
    // present.ary exists and is not listed. The lines end in CRLF.
    s.write("files.lst", "gone.ary\r\npresent.ary\r\na-much-longer-name.box\r\n");
    auto r = s.run("");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string("gone.ary           is not in the directory!!!!\n"
                                 "a-much-longer-name.box\n"
                                 "                   is not in the directory!!!!\n") +
                         Summary);
}

TEST(Startup, EmptyFileListPassesTheCheck) {
    Scratch s;
    s.write("files.lst", "");
    // --no-mouse makes the device check fail, so the mouse message shows the empty list got
    // through the file check.
    auto r = s.run("", "--no-mouse");
    EXPECT_EQ(r.out.find("is missing"), std::string::npos);
    EXPECT_NE(r.out.find("mouse driver"), std::string::npos);
}

TEST(Startup, MissingDevicesAreReportedMouseFirst) {
    const char* const mouse = "A Microsoft or Compatable mouse driver must be loaded before running\nthis program.\n";
    const char* const vga = "A VGA/MCGA graphics card and monitor must be present before running this\nprogram.\n";
    struct Case {
        const char* switches;
        std::string expected;
    } cases[] = {
        {"--no-mouse", mouse},
        {"--no-vga", vga},
        {"--no-mouse --no-vga", std::string(mouse) + vga},
    };
    for (const auto& c : cases) {
        Scratch s;
        // files.lst lists only itself, so the file check passes and only the devices can fail.
        s.write("files.lst", "files.lst\n");
        auto r = s.run("click 10 190\n", c.switches);
        EXPECT_EQ(r.status, 1) << c.switches;
        EXPECT_EQ(r.out, c.expected) << c.switches;
        // Index 5 is the first letter after "--no-": 'm' for the first and third cases, which
        // expect the pointing-device error.
        EXPECT_NE(r.err.find(c.switches[5] == 'm' ? "no pointing device" : "no display"), std::string::npos) << r.err;
        EXPECT_FALSE(s.exists("manames.dat")) << c.switches;
        // The run ends before the script's single click, so the runner reports it as left over.
        EXPECT_NE(r.err.find("1 command(s) left"), std::string::npos) << c.switches;
    }
}

TEST(Startup, QuitOnTheTitleCreatesNoIndex) {
    Scratch s;
    s.copyData();
    auto r = s.run("shot title.png\nclick 300 190\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(s.exists("manames.dat"));
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(Startup, TitleStripsAnswerOnlyAtTheirEdges) {
    // (64, 190) and (10, 183) are outside both strips; the middle button never counts.
    Scratch s;
    s.copyData();
    // Until the last click the title must stay up, so the still-title shot has to differ from the
    // editor shot taken after (63, 184).
    auto r = s.run("click 64 190\nclick 10 183\nmclick 10 190\nshot still-title.png\nclick 63 184\nshot editor.png\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(s.exists("manames.dat"));
    auto title = s.shot("still-title.png"), editor = s.shot("editor.png");
    EXPECT_NE(title.pixels, editor.pixels);
}

TEST(Startup, QuitStripEdgeQuits) {
    Scratch s;
    s.copyData();
    // Clicking at (256, 199) quits at once. The later shot line is never reached, which leaves one
    // command.
    auto r = s.run("click 256 199\nshot never.png\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(s.exists("never.png"));
    EXPECT_NE(r.err.find("1 command(s) left"), std::string::npos);
}

TEST(Startup, MissingResourceEndsWithAReportInTextMode) {
    Scratch s;
    s.copyData();
    std::filesystem::remove(s.path("kvashape.ary"));
    // With files.lst listing only itself, the file check passes, so the missing kvashape.ary is
    // reported later, while resources load.
    s.write("files.lst", "files.lst\n");
    auto r = s.run("click 10 190\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("File not found: kvashape.ary"), std::string::npos) << r.out;
}

TEST(Startup, MalformedScriptIsRefusedBeforeAnythingRuns) {
    Scratch s;
    s.copyData();
    auto r = s.run("click 10 190\nclik 5 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(Startup, AShotThatCannotBeWrittenEndsTheRunWithItsLine) {
    const struct {
        const char* target;
        const char* why;
    } cases[] = {
        {"missing/title.png", "cannot write missing/title.png"},  // no such folder
        {"folder", "cannot write folder"},                        // a folder of that name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Scratch s;
        s.copyData();
        // Made in every case, so in the second case the shot target is a folder.
        std::filesystem::create_directory(s.path("folder"));
        auto r = s.run(std::string("shot before.png\nshot ") + c.target + "\nshot after.png\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("line 2: shot: ") + c.why), std::string::npos) << r.err;
        EXPECT_TRUE(s.exists("before.png"));
        EXPECT_FALSE(s.exists("after.png"));
    }
}
