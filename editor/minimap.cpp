/*
 * Draws the whole map as one coloured square of MinimapBlock pixels per hex, on plaques stacked
 * behind it. The layout comes from the size code. After one press, outside classic mode, the
 * pressed square is turned back into a hex and the view is centred on it. The screen is then
 * cleared and the view and frame redrawn.
 */
#include "editor/minimap.h"

#include <optional>
#include <vector>

#include "model/map_model.h"
#include "model/hex_geometry.h"
#include "editor/hex_view.h"
#include "kit/frame.h"
#include "kit/modal_loop.h"
#include "kit/resource_file.h"
#include "kit/resources.h"
#include "model/classic.h"
#include "platform/pc/mouse.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

// Codes map to grids as follows: 1 is 16 x 17, 2 is 32 x 17, 3 is 16 x 34, 4 is 32 x 34. The first
// corner moves left from x 108 to 76 for wide maps and up from y 39 to 7 for tall ones.
bool minimapLayout(int sizeCode, int& columns, int& rows, int& x0, int& y0) {
    if (sizeCode < 1 || sizeCode > 4) return false;
    bool wide = sizeCode == 2 || sizeCode == 4, tall = sizeCode >= 3;
    columns = wide ? 32 : 16;
    rows = tall ? 34 : 17;
    x0 = 73 + 35 - (wide ? 32 : 0);
    y0 = 4 + 35 - (tall ? 32 : 0);
    return true;
}

namespace {

// The plaque picture, or a plain plaque when the file cannot be read.
bool loadPlaque(const char* name, std::vector<std::int16_t>& buffer) {
    try {
        loadResource(name, buffer);
        return true;
    } catch (const ProgramError&) {
        return false;
    }
}

}  // namespace

std::optional<HexCell> minimapCellAt(int x, int y, int x0, int y0, int columns, int rows) {
    if (x < x0 || x >= x0 + columns * MinimapBlock) return std::nullopt;
    const int column = (x - x0) / MinimapBlock + 1;
    // y is measured from that column's own first block, which minimapCorner gives per column.
    const int top = y - minimapCorner(column, 1, x0, y0).y;
    if (top < 0 || top >= rows * MinimapBlock) return std::nullopt;
    return HexCell{column, top / MinimapBlock + 1};
}

void centreViewOn(HexCell cell) {
    // the hex in view column 6 or 7 of 0..13 and view row 4 of 0..8, the origin's column odd
    int column = cell.column - (ViewColumns / 2 - 1);
    if (column % 2 == 0) --column;
    viewOrigin.column = static_cast<std::int16_t>(column);
    viewOrigin.row = static_cast<std::int16_t>(cell.row - ViewRows / 2);
    // The rough origin is then pulled inside the map's bounds.
    clampViewOrigin();
}


void showMinimap(std::int16_t sizeCode) {
    // One buffer of 2683 words is reused for both plaque pictures.
    std::vector<std::int16_t> plaque(2683, 0);
    mouseHide();
    if (loadPlaque("mapplaq2.box", plaque)) putBlock(73, 146, plaque);
    else fillBox(73, 146, 206, 185, 0);
    if (loadPlaque("mapplaq1.box", plaque)) {
        // The second plaque is stacked at five heights to cover y 4..145.
        for (int y : {106, 67, 28, 6, 4}) putBlock(73, y, plaque);
    } else {
        fillBox(73, 4, 206, 145, 0);
    }
    int columns, rows, x0, y0;
    // An unknown size code draws no blocks, but the box still waits for a press.
    if (minimapLayout(sizeCode, columns, rows, x0, y0)) {
        for (int row = 1; row <= rows; ++row)
            for (int col = 1; col <= columns; ++col) {
                auto [x, y] = minimapCorner(col, row, x0, y0);
                fillBox(x, y, x + MinimapBlock - 1, y + MinimapBlock - 1, minimapColour(hexMap.at(col, row)));
            }
    }
    Press press;
    while (!pollPressAt(press)) {
    }
    // the editor's addition: a click on the map brings the view there
    if (!classicMode && minimapLayout(sizeCode, columns, rows, x0, y0)) {
        if (auto cell = minimapCellAt(press.x, press.y, x0, y0, columns, rows)) centreViewOn(*cell);
    }
    // The plaque area is cleared before the view and frame are drawn back.
    fillBox(73, 6, 206, 185, 0);
    mouseShow();
    redrawView();
    drawFrame();
}
