// Reading the data files back for the tool's own uses (contact sheet, picture
// conversion): whole files, resource data, the palette text, indexed PNGs.
#pragma once

#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "tools/art/canvas.h"
#include "tools/art/palette.h"

namespace art {

// All of a file's bytes; throws ToolError("cannot read PATH").
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The data of a resource file (what follows the 7-byte header, `length` bytes).
// Throws when the file is too short for its header's length.
std::vector<std::uint8_t> resourceData(const std::vector<std::uint8_t>& file, const std::string& name);

// The 256 colours of a palette file; -1 entries become black.
Palette readPaletteFile(const std::string& path);

IndexedPicture indexedPicture(const Canvas& canvas, const Palette& palette);

}  // namespace art
