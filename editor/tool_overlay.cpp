#include "editor/tool_overlay.h"

#include <algorithm>

#include "editor/hex_view.h"
#include "editor/map_tools.h"
#include "model/hex_geometry.h"
#include "model/map_model.h"
#include "platform/pc/screen.h"

namespace {

constexpr int OutlineColour = 14;  // the palette's amber, as the browser's lit arrows
constexpr int ViewRight = ViewColumns * HexPitch - 1, ViewBottom = 199;

// An upright or level segment, cut to the view.
void segment(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, ViewRight), y2 = std::min(y2, ViewBottom);
    if (x1 <= x2 && y1 <= y2) drawLine(x1, y1, x2, y2, OutlineColour);
}

// The outline of the selected columns and rows: each column's cells are the
// 20-pixel squares the view hit-tests, so the outline steps half a hex at
// every column.
void drawOutline(const CellRange& range) {
    auto top = [&](int column) { return hexCorner(column, range.firstRow, viewOrigin.column, viewOrigin.row).y; };
    auto bottom = [&](int column) {
        return hexCorner(column, range.lastRow, viewOrigin.column, viewOrigin.row).y + HexPitch - 1;
    };
    auto left = [&](int column) { return (column - viewOrigin.column) * HexPitch; };
    for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
        const int x = left(column);
        if (x > ViewRight || x + HexPitch - 1 < 0) continue;
        segment(x, top(column), x + HexPitch - 1, top(column));
        segment(x, bottom(column), x + HexPitch - 1, bottom(column));
        if (column == range.firstColumn) segment(x, top(column), x, bottom(column));
        if (column == range.lastColumn) segment(x + HexPitch - 1, top(column), x + HexPitch - 1, bottom(column));
        if (column < range.lastColumn) {
            // the step to the next column, half a hex up or down
            const int edge = x + HexPitch - 1;
            segment(edge, std::min(top(column), top(column + 1)), edge, std::max(top(column), top(column + 1)));
            segment(edge, std::min(bottom(column), bottom(column + 1)), edge, std::max(bottom(column), bottom(column + 1)));
        }
    }
}

bool inView(HexCell cell) {
    return cell.column >= viewOrigin.column && cell.column < viewOrigin.column + ViewColumns &&
           cell.row >= viewOrigin.row && cell.row < viewOrigin.row + ViewRows;
}

}  // namespace

void drawToolOverlay() {
    if (mapTools.pasting && mapTools.pasteAt) {
        for (const PlacedHex& h : placeCopy(mapTools.copy, *mapTools.pasteAt, mapWidth, mapHeight))
            if (inView(h.cell))
                drawHex(terrainOf(h.code), levelOf(h.code), static_cast<std::int16_t>(h.cell.column),
                        static_cast<std::int16_t>(h.cell.row));
    }
    if (mapTools.selection) drawOutline(mapTools.selection->range());
}
