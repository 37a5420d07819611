// The session record: what real input becomes as lines of the script language,
// and that the runner reads those lines back as the same input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backends/script/script_language.h"
#include "platform/pc/input_record.h"
#include "unit_support.h"

namespace {

// Builders for each kind of queued input; press and release default to the left button.
QueuedInput pointer(int x, int y) { return {.kind = QueuedInput::Pointer, .x = x, .y = y}; }
QueuedInput press(MouseButton b = MouseButton::Left) { return {.kind = QueuedInput::Press, .button = b}; }
QueuedInput release(MouseButton b = MouseButton::Left) { return {.kind = QueuedInput::Release, .button = b}; }
QueuedInput key(std::uint8_t byte) { return {.kind = QueuedInput::Key, .byte = byte}; }
QueuedInput shift(std::uint8_t flags) { return {.kind = QueuedInput::Shift, .byte = flags}; }
QueuedInput wheel(int notches) { return {.kind = QueuedInput::Wheel, .notches = notches}; }

// Records the inputs in a scratch folder and returns the script lines without the heading comment;
// an empty string from startInputRecord means the record opened.
std::string recordOf(const std::vector<QueuedInput>& inputs) {
    unit::InScratchFolder folder;
    EXPECT_EQ(startInputRecord("session.script"), "");
    for (const auto& input : inputs) recordInput(input);
    // every line is on the disk as it is written; only a press not yet
    // released (it may still become a click) waits for the end
    std::stringstream before;
    // The snapshot taken before stopping shows what was already on the disk while recording.
    before << std::ifstream("session.script").rdbuf();
    stopInputRecord();
    std::stringstream text;
    text << std::ifstream("session.script").rdbuf();
    // Stopping only appends: what was written before stays a prefix of the final text.
    EXPECT_EQ(text.str().substr(0, before.str().size()), before.str());
    // Only a trailing press, which could still become a click, may add text when the record stops;
    // otherwise both reads must match.
    if (inputs.back().kind != QueuedInput::Press) {
        EXPECT_EQ(before.str(), text.str());
    }
    std::string body = text.str();
    return body.substr(body.find('\n') + 1);  // without the heading comment
}

}  // namespace

// A press and release at an even driver x become one click at half that x (100 gives 50); at an
// odd x the move and the press are written instead. Printable keys join into one type line, a 0
// byte starts an extended key (77 gives right, 59 gives f1), and a wheel of -2 writes two "wheel
// up" lines.
TEST(InputRecord, EachKindOfInputBecomesItsScriptLine) {
    struct Case {
        const char* name;
        std::vector<QueuedInput> inputs;
        std::string lines;
    } cases[] = {
        {"a click at an even driver x", {pointer(100, 50), press(), release()}, "click 50 50\n"},
        {"a click at an odd driver x", {pointer(101, 50), press(), release()}, "mouse 101 50\npress left\n"},
        {"right and middle clicks", {pointer(20, 5), press(MouseButton::Right), release(MouseButton::Right), press(MouseButton::Middle), release(MouseButton::Middle)},
         "rclick 10 5\npress middle\n"},
        {"a drag", {pointer(10, 10), press(), pointer(30, 12), pointer(50, 14), release()},
         "mouse 10 10\ndown left\nmouse 30 12\nmouse 50 14\nup left\n"},
        {"Shift and Ctrl held", {shift(ShiftHeld), pointer(40, 40), press(), release(), shift(CtrlHeld), key(26), shift(0), press(), release()},
         "shift click 20 40\nctrl key ctrl+z\npress left\n"},
        {"typed text and special keys", {key('a'), key(' '), key('#'), key(13), key(27), key(8), key(0), key(77), key(0), key(59), key(0), key(99)},
         "type a #\nkey enter\nkey esc\nkey backspace\nkey right\nkey f1\nkey ext 99\n"},
        {"the wheel", {pointer(60, 60), wheel(-2), wheel(1)}, "mouse 60 60\nwheel up\nwheel up\nwheel down\n"},
        {"a press still held at the end", {pointer(8, 8), press()}, "mouse 8 8\ndown left\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines = recordOf(c.inputs);
        EXPECT_EQ(lines, c.lines);
        // Every recorded text must parse as a script, so the record stays readable by the runner.
        EXPECT_NO_THROW(parseScript(lines));
    }
}

// Shift held at the press lands on the down command as its flags, shift(0) adds no command, and
// the bytes 0 then 83 stay together as a single key command with both bytes, giving five commands
// in all.
TEST(InputRecord, TheRunnerReadsTheRecordAsTheSameInput) {
    auto commands = parseScript(recordOf({pointer(10, 10), shift(ShiftHeld), press(), pointer(30, 12), release(), shift(0),
                                          key(0), key(83)}));
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].op, ScriptOp::Mouse);
    EXPECT_EQ(commands[1].op, ScriptOp::Down);
    EXPECT_EQ(commands[1].shiftFlags, ShiftHeld);
    EXPECT_EQ(commands[2].op, ScriptOp::Mouse);
    EXPECT_EQ(commands[2].x, 30);
    EXPECT_EQ(commands[3].op, ScriptOp::Up);
    EXPECT_EQ(commands[4].keys, (std::vector<std::uint8_t>{0, 83}));
}
