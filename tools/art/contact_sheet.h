// The contact sheet: every picture of a data folder at twice its size, each
// labelled in the folder's own 6 x 6 font, and the palette as swatches.
#pragma once

#include <string>

#include "tools/art/canvas.h"

namespace art {

// Reads the folder's files; throws ToolError when one is missing or
// does not hold what it should.
Canvas makeContactSheet(const std::string& dataFolder);

}  // namespace art
