#include "backends/script/script_backend.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/pc/backend.h"
#include "platform/pc/line_points.h"
#include "platform/pc/pc.h"
#include "platform/picture/png_file.h"
#include "platform/pc/program_error.h"
#include "platform/picture/screen_picture.h"

namespace {

std::vector<ScriptCommand> commands;
std::size_t next = 0;
ScriptSettings settings;
std::string failure;

// A drag is carried out one pointer step at a time, each once the program is
// idle again: the press at the start, a move to each further pixel of the
// line, then the release at the end.
std::vector<std::pair<int, int>> dragPath;  // screen pixels still to visit
std::size_t dragNext = 0;
bool dragging = false;

std::vector<std::pair<int, int>> linePixels(int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> points;
    forEachLinePoint(x1, y1, x2, y2, [&](int x, int y) { points.emplace_back(x, y); });
    return points;
}

// The next step of a drag under way; false when none is.
bool continueDrag() {
    if (!dragging) return false;
    if (dragNext < dragPath.size()) {
        driverMoveTo(dragPath[dragNext].first * 2, dragPath[dragNext].second);
        ++dragNext;
    } else {
        driverRelease(MouseButton::Left);
        dragging = false;
        keyboardShiftFlags(0);
    }
    return true;
}

// A shot that cannot be written ends the run: what the script asked for is
// not there, and the runner's exit status says so.
void writeShot(const ScriptCommand& c) {
    try {
        writeIndexedPng(c.file, screenPicture());
    } catch (const std::exception& e) {
        failure = "line " + std::to_string(c.line) + ": shot: " + e.what();
        throw RunStopped{};
    }
}

void carryOut(const ScriptCommand& c) {
    keyboardShiftFlags(c.shiftFlags);  // held until the next command
    switch (c.op) {
        case ScriptOp::Click:
        case ScriptOp::RightClick:
        case ScriptOp::MiddleClick: {
            const MouseButton button = c.op == ScriptOp::Click        ? MouseButton::Left
                                       : c.op == ScriptOp::RightClick ? MouseButton::Right
                                                                      : MouseButton::Middle;
            driverMoveTo(c.x * 2, c.y);
            driverPress(button);
            driverRelease(button);
            break;
        }
        case ScriptOp::Mouse: driverMoveTo(c.x, c.y); break;
        case ScriptOp::Press:
            driverPress(c.button);
            driverRelease(c.button);
            break;
        case ScriptOp::Down: driverPress(c.button); break;
        case ScriptOp::Up: driverRelease(c.button); break;
        case ScriptOp::Type:
        case ScriptOp::Key:
            for (auto byte : c.keys) keyboardPush(byte);
            break;
        case ScriptOp::Shot: writeShot(c); break;
        case ScriptOp::Wheel: driverWheel(c.wheel); break;
        case ScriptOp::Drag:
            dragPath = linePixels(c.x, c.y, c.x2, c.y2);
            driverMoveTo(c.x * 2, c.y);
            driverPress(MouseButton::Left);
            dragNext = 1;
            dragging = true;
            break;
    }
}

}  // namespace

void startScript(std::vector<ScriptCommand> list, ScriptSettings chosen) {
    commands = std::move(list);
    next = 0;
    settings = chosen;
    failure.clear();
    dragging = false;
    dragNext = 0;
}

std::size_t scriptCommandsLeft() { return commands.size() - next; }
int scriptNextLine() { return next < commands.size() ? commands[next].line : 0; }
const std::string& scriptFailure() { return failure; }

bool backendMousePresent() { return settings.mousePresent; }
bool backendDisplayPresent() { return settings.displayPresent; }
void backendModeChanged(bool) {}
void backendPump() {}

// The program is waiting (platform/pc/waiting.h): it has taken all that earlier
// commands gave it and drawn what that caused.
void backendWait() {
    if (continueDrag()) return;
    if (next >= commands.size()) throw RunStopped{};
    carryOut(commands[next++]);
}
