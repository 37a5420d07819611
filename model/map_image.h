// A map as a value, apart from the editing state: its size and its cells in
// row order. Files are read into one and written from one; the editor's state
// is taken as one and set from one.
#pragma once

#include <cstdint>
#include <vector>

#include "model/map_model.h"

struct MapImage {
    std::int16_t width = 0, height = 0, sizeCode = 0;
    std::vector<CellCode> cells;  // width * height in row order
    CellCode at(int column, int row) const { return cells[static_cast<std::size_t>(row - 1) * width + (column - 1)]; }
};

// The active area of the editing state's map.
MapImage currentMapImage();
// Makes the image the editing state's map: its size and every cell of it
// (cells outside it keep their codes). The image must be of one of the four sizes.
void setCurrentMapImage(const MapImage& image);
