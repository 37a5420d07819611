// When the program counts as waiting, and how real input reaches the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/real_input.h"
#include "backends/script/script_backend.h"

namespace {

// Runs the steps against the script backend, whose every wait carries out one
// command that gives the program nothing (typing no text), so that the
// commands used up count the waits. Polls: m
// (pollClick), k (pollKey). Input between polls: P (a left press), K (a key),
// E (a pointer move), Q (a press queued as from a real mouse). Gives for each
// poll W (it waited), - (empty, went on) or t (it took input).
std::string polls(const std::string& steps) {
    resetPc();
    std::vector<ScriptCommand> idle(steps.size(), ScriptCommand{ScriptOp::Type, 1});
    startScript(idle, {});
    std::string seen;
    for (char step : steps) {
        const std::size_t before = scriptCommandsLeft();
        Click click;
        switch (step) {
            case 'm': seen += pollClick(click) ? 't' : scriptCommandsLeft() < before ? 'W' : '-'; break;
            case 'k': seen += !pollKey().empty() ? 't' : scriptCommandsLeft() < before ? 'W' : '-'; break;
            case 'P': driverPress(MouseButton::Left); break;
            case 'K': keyboardPush('a'); break;
            case 'E': driverMoveTo(10, 10); break;
            case 'Q': queuePress(MouseButton::Left); break;
            default: ADD_FAILURE() << "no step " << step;
        }
    }
    startScript({}, {});
    return seen;
}

}  // namespace

TEST(Waiting, OnlyOnceTheLoopHasGoneRoundWithNothingToTake) {
    struct Case {
        const char* name;
        const char* steps;
        const char* seen;
    } cases[] = {
        {"a loop waits from its second round on", "mkmkmk", "--WWWW"},
        {"a mouse-only loop too", "mmm", "-WW"},
        {"new input: one more round first", "mkmkEmkmk", "--WW--WW"},
        // the click is taken by the mouse poll; the key poll after it must not
        // wait before the loop has drawn what the click did
        {"a click taken", "mkmkPmkmk", "--WWt--W"},
        {"keys are taken one per round, then one more round", "mkmkKKmkmkmkmk", "--WW-t-t--WW"},
        {"keys left for a loop that never reads them do not hold it up", "mmKmmm", "-W-WW"},
        {"a press unread by the key poll keeps it from waiting", "kkPkm", "-W-t"},
        {"a queued press is for the mouse poll; the key poll does not wait", "mkmkQkmkmk", "--WW-t--W"},
    };
    for (const auto& c : cases) EXPECT_EQ(polls(c.steps), c.seen) << c.name;
}

TEST(RealInput, QuickClicksReachThePollsOneByOneWhereTheyWereMade) {
    resetPc();
    startScript({}, {});
    queuePointer(100, 50);
    queuePress(MouseButton::Left);
    queuePointer(300, 60);
    queuePress(MouseButton::Right);
    queuePointer(400, 70);
    Click first, second;
    ASSERT_TRUE(pollClick(first));
    EXPECT_EQ(first.x, 50);
    EXPECT_EQ(first.y, 50);
    ASSERT_TRUE(pollClick(second));
    EXPECT_EQ(second.x, 150);
    EXPECT_EQ(second.y, 60);
    std::int16_t x, y;
    mousePosition(x, y);  // the position read with a click is the click's
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 60);
    EXPECT_FALSE(pollClick(second));  // motion after the last press follows at the next poll
    mousePosition(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 70);
    EXPECT_FALSE(inputQueued());
}

TEST(RealInput, KeysStayInOrderWithThePresses) {
    resetPc();
    startScript({}, {});
    queueKey('a');
    queuePress(MouseButton::Left);
    queueKey('b');
    EXPECT_EQ(pollKey(), "a");
    EXPECT_EQ(pollKey(), "");  // the press waits for a mouse poll, the key behind it too
    Click click;
    EXPECT_TRUE(pollClick(click));
    EXPECT_EQ(pollKey(), "b");
}
