// Screenshots of every screen built from a data folder with the program's own
// drawing services (the same puts, overlay, highlights and text), for judging
// the artwork in place.
#pragma once

#include <string>
#include <vector>

#include "tools/art/canvas.h"
#include "tools/art/palette.h"

namespace art {

struct Screenshot {
    std::string name;  // e.g. "editor"
    Canvas screen;     // 320 x 200
    Palette palette;
};

// The data folder's files are read by the program's loaders; the process's
// working folder is left as it was.
std::vector<Screenshot> makeScreenshots(const std::string& dataFolder);

}  // namespace art
