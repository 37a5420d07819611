/*
 * Plays a parsed script as the program's input. Each time the program waits, backendWait carries
 * out the next command, and when none are left it throws RunStopped to end the run. startScript
 * fills the shared commands, next and settings, so it must run before the program first waits.
 * Mouse and display presence come from those settings.
 */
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
            // Click x is doubled into driver units, two per screen column, as windowToDriver does;
            // Mouse passes its x and y to the driver unchanged.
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
}

std::size_t scriptCommandsLeft() { return commands.size() - next; }
int scriptNextLine() { return next < commands.size() ? commands[next].line : 0; }

bool backendMousePresent() { return settings.mousePresent; }
bool backendDisplayPresent() { return settings.displayPresent; }
void backendModeChanged(bool) {}
void backendPump() {}

// The program is waiting (platform/waiting.h): it has taken all that earlier
// commands gave it and drawn what that caused.
void backendWait() {
    if (next >= commands.size()) throw RunStopped{};
    // next advances before the command runs, so scriptNextLine already names the following
    // command.
    carryOut(commands[next++]);
}
