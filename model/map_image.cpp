/*
 * Copies the editing state's map into a MapImage and back, cell by cell, with rows and columns
 * counted from 1.
 */
#include "model/map_image.h"

MapImage currentMapImage() {
    MapImage image{mapWidth, mapHeight, mapSize, {}};
    image.cells.reserve(static_cast<std::size_t>(mapWidth) * mapHeight);
    // Rows in the outer loop give the row order that MapImage::at indexes by.
    for (int row = 1; row <= mapHeight; ++row)
        for (int column = 1; column <= mapWidth; ++column) image.cells.push_back(hexMap.at(column, row));
    return image;
}

void setCurrentMapImage(const MapImage& image) {
    mapWidth = image.width;
    mapHeight = image.height;
    mapSize = image.sizeCode;
    // Only the image's area is written; cells outside it keep their codes.
    for (int row = 1; row <= image.height; ++row)
        for (int column = 1; column <= image.width; ++column) hexMap.at(column, row) = image.at(column, row);
}
