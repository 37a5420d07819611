// The mouse driver's units and counters.
#include <gtest/gtest.h>

#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "backends/script/script_backend.h"

namespace {

struct MouseTest : ::testing::Test {
    void SetUp() override {
        resetPc();
        startScript({{ScriptOp::Type, 1}}, {});  // one idle poll allowed
        // A zero from mouseReset means no mouse, so every test in this fixture stops here unless
        // the script reports one.
        ASSERT_NE(mouseReset(), 0);
    }
};

}  // namespace

// pixelX halves the driver's x and rounds exact halves to the even neighbour: 5 gives 2.5, which
// becomes 2, and 7 gives 3.5, which becomes 4.
TEST(PixelX, HalvesGoToTheEvenNeighbour) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {9, 4}, {638, 319}, {639, 320}};
    for (auto [driver, screen] : cases) EXPECT_EQ(pixelX(static_cast<std::int16_t>(driver)), screen) << driver;
}

TEST_F(MouseTest, CountersAreReadAndReset) {
    driverPress(MouseButton::Left);
    driverPress(MouseButton::Left);
    driverPress(MouseButton::Right);
    std::int16_t l, m, r;
    mousePresses(l, m, r);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(r, 1);
    driverPress(MouseButton::Middle);
    // Reading the counters also zeroes them, so this second read sees only the middle press.
    mousePresses(l, m, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(r, 0);
}

TEST_F(MouseTest, MiddlePressAloneIsNoClickAndIsConsumed) {
    driverPress(MouseButton::Middle);
    Click c;
    EXPECT_FALSE(pollClick(c));
    // Even though no click is reported, the middle press count is cleared.
    EXPECT_EQ(pc.mouse.presses[MouseButton::Middle], 0);
}

TEST_F(MouseTest, ClickIsWhereThePointerIsWhenPolled) {
    driverMoveTo(100, 50);
    driverPress(MouseButton::Left);
    driverMoveTo(639, 199);
    Click c;
    ASSERT_TRUE(pollClick(c));
    // The press happened at (100, 50), but the click takes the pointer's place at poll time, with
    // x halved: 639 becomes 320.
    EXPECT_EQ(c.x, 320);
    EXPECT_EQ(c.y, 199);
}

TEST_F(MouseTest, ResetHidesAndShowsPair) {
    EXPECT_FALSE(pointerVisible());
    mouseShow();
    EXPECT_TRUE(pointerVisible());
    mouseHide();
    EXPECT_FALSE(pointerVisible());
    mouseShow();
    EXPECT_TRUE(pointerVisible());
}

TEST_F(MouseTest, LimitsClampThePointer) {
    mouseSetLimits(10, 20, 100, 50);
    driverMoveTo(0, 199);
    std::int16_t x, y;
    mousePosition(x, y);
    // The move to (0, 199) lies outside the limits and is clamped to the nearest corner, (10, 50).
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 50);
}

TEST(MouseAbsent, ResetReportsNoMouse) {
    resetPc();
    startScript({}, ScriptSettings{false, true});
    EXPECT_EQ(mouseReset(), 0);
    // Restores the default script so later tests start from it.
    startScript({}, {});
}
