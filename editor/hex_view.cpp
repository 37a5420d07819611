#include "editor/hex_view.h"

#include <cstdio>

#include "control/map_model.h"
#include "editor/hex_geometry.h"
#include "kit/resources.h"
#include "platform/mouse.h"
#include "platform/screen.h"

void drawHex(std::int16_t terrain, std::int16_t level, std::int16_t column, std::int16_t row) {
    auto [x, y] = hexCorner(column, row, viewOrigin.column, viewOrigin.row);
    auto tile = tileBlock(terrain, level);
    if (tile.empty()) {
        // a damaged or never-written cell has no picture: show it empty
        fillBox(x, y, x + HexPitch - 1, y + HexPitch - 1, 0);
        return;
    }
    putBlock(x, y, tile);
}

void redrawView() {
    mouseHide();
    for (int k = viewOrigin.column; k < viewOrigin.column + ViewColumns; ++k)
        for (int r = viewOrigin.row; r < viewOrigin.row + ViewRows; ++r) {
            const CellCode code = (k >= 1 && k <= GridColumns && r >= 1 && r <= GridRows) ? hexMap.at(k, r) : 0;
            // valid codes (terrain 1..5, level 0..6) decode by plain division; any
            // other goes through the model's decoding, which rounds down
            const bool plain = code >= 10 && code < 60;
            drawHex(plain ? static_cast<std::int16_t>(code / 10) : terrainOf(code),
                    plain ? static_cast<std::int16_t>(code % 10) : levelOf(code), static_cast<std::int16_t>(k),
                    static_cast<std::int16_t>(r));
        }
    mouseShow();
}

bool viewCellAt(int x, int y, int& column, int& row) {
    if (x < 0 || x > 279 || y < 0) return false;
    int i = x / 20, j;
    if (i % 2 == 0) {
        if (y >= 180) return false;
        j = y / 20;
    } else {
        if (y < 10 || y >= 190) return false;
        j = (y - 10) / 20;
    }
    column = viewOrigin.column + i;
    row = viewOrigin.row + j;
    return column >= 1 && column <= GridColumns && row >= 1 && row <= GridRows;
}

void paintHexAt(std::int16_t x, std::int16_t y) {
    int column, row;
    if (!viewCellAt(x, y, column, row)) return;
    hexMap.at(column, row) = makeCellCode(brush.terrain, brush.level);
    mouseHide();
    drawHex(brush.terrain, brush.level, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
    mouseShow();
}

std::string originLabel(std::int16_t column, std::int16_t row) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", column, row);
    return text;
}
