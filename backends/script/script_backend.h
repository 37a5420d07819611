// The script backend: input from a script, screenshots to PNG files, the text
// screen to standard output. No window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "backends/script/script_language.h"

struct ScriptSettings {
    bool mousePresent = true;
    bool displayPresent = true;
};

void startScript(std::vector<ScriptCommand> commands, ScriptSettings settings);
// Commands not carried out because the program ended first.
std::size_t scriptCommandsLeft();
// The line of the first command not carried out.
int scriptNextLine();
// Why a command failed and ended the run ("line 7: shot: cannot write ..."),
// empty when none did.
const std::string& scriptFailure();
