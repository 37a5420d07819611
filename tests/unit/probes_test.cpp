// The file probe and the key poll.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pc/keyboard.h"
#include "platform/pc/pc.h"
#include "platform/pc/probes.h"
#include "backends/script/script_backend.h"
#include "unit_support.h"

// fileExists gives -1 for an existing file and 0 for a folder, an empty name or a missing file; an
// upper-case name finds the lower-case file, and a name is cut at 79 characters and at an embedded
// NUL.
TEST(FileExists, AnswersWithoutCreatingAnything) {
    unit::InScratchFolder folder;
    unit::writeFile("there.dat", "x");
    std::filesystem::create_directory("folder");
    std::string longName(100, 'n');
    unit::writeFile(longName.substr(0, 79), "x");
    struct Case {
        std::string name;
        std::int16_t expected;
    } cases[] = {
        {"there.dat", -1},
        {"THERE.DAT", -1},  // copies from DOS disks keep their upper case names
        {"", 0},
        {"folder", 0},
        {"missing.dat", 0},
        {longName, -1},  // tried as its first 79 characters
        {std::string("there.dat\0junk", 14), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(fileExists(c.name), c.expected) << c.name.size();
    EXPECT_FALSE(std::filesystem::exists("missing.dat"));
    // Only the three entries made above remain, so no probe created anything.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);
}

TEST(PollKey, GivesCharactersAndExtendedKeysWithoutWaiting) {
    resetPc();
    startScript({{ScriptOp::Type, 1}}, {});
    for (std::uint8_t b : {std::uint8_t{'a'}, std::uint8_t{0}, std::uint8_t{77}}) keyboardPush(b);
    EXPECT_EQ(pollKey(), "a");
    // A zero byte marks an extended key: pollKey returns it together with the byte after it, and
    // an empty string once nothing is queued.
    EXPECT_EQ(pollKey(), std::string("\0\x4d", 2));
    EXPECT_EQ(pollKey(), "");
}
