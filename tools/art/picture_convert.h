// Pictures out of the data files and back in, so that the artwork can be
// re-skinned in any paint program that keeps indexed PNGs indexed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

namespace art {

// How a file's data hold their pictures. Files with several pictures in fixed
// slots become one grid picture, cells left to right, then top to bottom.
struct PictureLayout {
    enum Kind { Single, Slots, Screen } kind = Single;
    int slots = 1, slotBytes = 0;   // Slots: the slot count and size
    int columns = 1;                // grid columns
    int cellWidth = 0, cellHeight = 0;
};

// By the file's name: kvashape.ary (35 tiles, a row per terrain), gchars.ary
// (44 glyphs, 11 to a row), lsbuts.ary (3 pictures in a column), *.gra (the
// whole screen); any other .ary or .box holds one picture.
PictureLayout layoutFor(const std::string& fileName);

// The file's picture. Throws ToolError with a one-line message when the
// data do not hold the pictures its layout calls for.
Canvas pictureOfFile(const std::string& fileName, const std::vector<std::uint8_t>& file);

// A whole resource file holding the picture. With `like`, its header's segment
// and offset and any bytes past the pictures are kept, so a picture taken out
// of a file and put back unchanged gives the same bytes.
std::vector<std::uint8_t> fileOfPicture(const std::string& fileName, const Canvas& picture,
                                        const std::optional<std::vector<std::uint8_t>>& like);

}  // namespace art
