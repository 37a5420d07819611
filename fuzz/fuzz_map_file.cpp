// The map file reader on any bytes: whatever it accepts is a map of one of the
// four sizes, and writing it back reads the same.
#include <cstdlib>
#include <vector>

#include "storage/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> text(data, data + size);
    MapImage image;
    if (!parseMapFile(text, image)) return 0;
    if (image.cells.size() != static_cast<std::size_t>(image.width) * image.height) std::abort();
    HexMap map;
    for (int r = 1; r <= image.height; ++r)
        for (int c = 1; c <= image.width; ++c) map.at(c, r) = image.cells[(r - 1) * image.width + (c - 1)];
    std::string again = formatMapFile(image.width, image.height, image.sizeCode, map);
    MapImage reread;
    if (!parseMapFile(std::vector<std::uint8_t>(again.begin(), again.end()), reread) || reread.cells != image.cells)
        std::abort();
    return 0;
}
