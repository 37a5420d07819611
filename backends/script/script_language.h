// The script language of the headless runner: one command per line, '#' starts
// a comment, blank lines are skipped. Coordinates are screen pixels unless said.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/mouse_button.h"

enum class ScriptOp { Click, RightClick, MiddleClick, Mouse, Press, Type, Key, Shot, Wheel, Drag, Down, Up };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Click;
    int line = 0;
    int x = 0, y = 0;                        // click, mouse, drag's start
    MouseButton button = MouseButton::Left;  // press, down, up
    std::vector<std::uint8_t> keys{};        // type, key: bytes for the key buffer
    std::string file{};                      // shot
    int x2 = 0, y2 = 0;                      // drag's end
    int wheel = 0;                           // wheel: -1 up, 1 down
    std::uint8_t shiftFlags = 0;             // the shift / ctrl / alt prefix: held while the command acts
};

struct ScriptError : std::runtime_error {
    int line;
    ScriptError(int lineNumber, const std::string& message)
        : std::runtime_error("line " + std::to_string(lineNumber) + ": " + message), line(lineNumber) {}
};

// Parses a whole script; throws ScriptError naming the first malformed line.
std::vector<ScriptCommand> parseScript(std::string_view text);
