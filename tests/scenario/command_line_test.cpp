// The programs' command lines: help, and refusals before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_support.h"

using namespace scenario;

namespace {

// One run of a program: its arguments, the exit status expected, and text that must appear in each
// stream. An empty string requires that stream to stay empty.
struct CommandLine {
    const char* program;
    std::string arguments;
    int status;
    const char* out;  // found in standard output ("" for nothing)
    const char* err;  // found in standard error ("" for nothing)
};

// Every case runs in one scratch folder that holds the data files and an empty script. At the end,
// none of the runs may have created manames.dat.
void check(const std::vector<CommandLine>& cases) {
    Scratch s;
    s.copyData();
    s.write("empty.script", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        // Standard input comes from /dev/null so no run waits on the terminal. Both output streams
        // are overwritten on each run and read back for that case alone.
        const int status = runShell("cd '" + s.dir.string() + "' && " + timed(c.program) + " " + c.arguments +
                                    " > run.out 2> run.err < /dev/null");
        const std::string out = s.read("run.out"), err = s.read("run.err");
        EXPECT_EQ(status, c.status) << err;
        if (*c.out) EXPECT_NE(out.find(c.out), std::string::npos) << out;
        else EXPECT_EQ(out, "");
        if (*c.err) EXPECT_NE(err.find(c.err), std::string::npos) << err;
        else EXPECT_EQ(err, "");
    }
    EXPECT_FALSE(s.exists("manames.dat"));
}

}  // namespace

// Status 0 is help, 2 a refused command line that names the offending argument, and 1 a run that
// found no pointing device or display.
TEST(CommandLine, TheScriptRunner) {
    check({
        {KV_HEADLESS, "--help", 0, "--no-mouse", ""},
        {KV_HEADLESS, "-h", 0, "SCRIPT", ""},
        {KV_HEADLESS, "", 2, "", "SCRIPT is required"},
        {KV_HEADLESS, "--no-such-switch empty.script", 2, "", "--no-such-switch"},
        {KV_HEADLESS, "empty.script other.script", 2, "", "other.script"},
        {KV_HEADLESS, "missing.script", 2, "", "cannot read missing.script"},
        {KV_HEADLESS, "--no-mouse --no-vga empty.script", 1, "mouse driver", "kelvane: no pointing device"},
        {KV_HEADLESS, "- --no-vga", 1, "VGA", "kelvane: no display"},  // an empty script from standard input
    });
}

#ifdef KV_WINDOW_PROGRAM
// Built only when KV_WINDOW_PROGRAM is defined. Each bad --scale form and each stray argument is
// refused with status 2 before any window opens.
TEST(CommandLine, TheWindowProgramRefusesBeforeOpeningAnything) {
    check({
        {KV_WINDOW_PROGRAM, "--help", 0, "--fullscreen", ""},
        {KV_WINDOW_PROGRAM, "--scale 0", 2, "", "--scale"},
        {KV_WINDOW_PROGRAM, "--scale=17", 2, "", "--scale"},
        {KV_WINDOW_PROGRAM, "--scale two", 2, "", "--scale"},
        {KV_WINDOW_PROGRAM, "--scale", 2, "", "--scale"},
        {KV_WINDOW_PROGRAM, "--aspect --windowed", 2, "", "--windowed"},
        {KV_WINDOW_PROGRAM, "map1.dat", 2, "", "map1.dat"},
    });
}
#endif
