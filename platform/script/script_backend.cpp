#include "platform/script/script_backend.h"

#include <iostream>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/png_file.h"
#include "platform/program_error.h"

namespace {

std::vector<ScriptCommand> commands;
std::size_t next = 0;
ScriptSettings settings;

// The program counts as idle when a poll finds nothing new and it has read all
// the keys that earlier commands typed, or shows that it does not read the
// keyboard: it polled the mouse twice with no key poll in between.
bool mousePolledEmpty = false;
std::uint32_t keyPollsAtMousePoll = 0;

void writeShot(const std::string& file) {
    IndexedPicture picture;
    picture.width = ScreenWidth;
    picture.height = ScreenHeight;
    picture.pixels.assign(pc.screen.begin(), pc.screen.end());
    for (int i = 0; i < 256 * 3; ++i) picture.palette[i] = widenComponent(pc.palette[i]);
    try {
        writeIndexedPng(file, picture);
    } catch (const std::exception& e) {
        std::cerr << "shot: " << e.what() << '\n';
    }
}

void carryOut(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::Click:
        case ScriptOp::RightClick:
        case ScriptOp::MiddleClick:
            driverMoveTo(c.x * 2, c.y);
            driverPress(c.op == ScriptOp::Click ? LeftButton : c.op == ScriptOp::RightClick ? RightButton : MiddleButton);
            break;
        case ScriptOp::Mouse: driverMoveTo(c.x, c.y); break;
        case ScriptOp::Press: driverPress(static_cast<MouseButton>(c.button)); break;
        case ScriptOp::Type:
        case ScriptOp::Key:
            for (auto byte : c.keys) keyboardPush(byte);
            break;
        case ScriptOp::Shot: writeShot(c.file); break;
    }
}

}  // namespace

void startScript(std::vector<ScriptCommand> list, ScriptSettings chosen) {
    commands = std::move(list);
    next = 0;
    settings = chosen;
    mousePolledEmpty = false;
}

std::size_t scriptCommandsLeft() { return commands.size() - next; }
int scriptNextLine() { return next < commands.size() ? commands[next].line : 0; }

bool backendMousePresent() { return settings.mousePresent; }
bool backendDisplayPresent() { return settings.displayPresent; }
void backendModeChanged(bool) {}
void backendPump() {}

void backendIdle(PollKind kind) {
    // Presses not yet read by a mouse poll are input still on its way.
    const auto& presses = pc.mouse.presses;
    bool idle = presses[LeftButton] == 0 && presses[RightButton] == 0 && presses[MiddleButton] == 0;
    if (kind == PollKind::Mouse) {
        idle = idle && (pc.keys.empty() || (mousePolledEmpty && keyPollsAtMousePoll == pc.keyPolls));
        mousePolledEmpty = true;
        keyPollsAtMousePoll = pc.keyPolls;
    }
    if (!idle) return;
    if (next >= commands.size()) throw RunStopped{};
    mousePolledEmpty = false;
    carryOut(commands[next++]);
}
