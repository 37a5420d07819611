// The one failure of kvtool's commands: a message fit for one line, printed as
// "kvtool COMMAND: message" with exit status 1, its control characters written
// out (printableText), so a message may quote a file's text as it stands. The
// editor's own loaders, which the tool calls, report theirs as ProgramError,
// caught in the same place.
#pragma once

#include <stdexcept>

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
