/*
 * Draws the edit strip at x 280: the panel picture, the five terrain previews at the brush's
 * level, and the view origin's label.
 */
#include "editor/tool_panel.h"

#include <string>

#include "model/map_model.h"
#include "model/origin_label.h"
#include "editor/hex_view.h"
#include "platform/pc/screen.h"
#include "kit/font.h"
#include "kit/resources.h"
#include "platform/pc/mouse.h"

void drawToolPanel() {
    mouseHide();
    putBlock(280, 0, buffers.editPanelImage);
    mouseShow();
    drawTerrainPreviews(brush.level);
}

void drawTerrainPreviews(std::int16_t level) {
    mouseHide();
    // Tiles 1..5 are drawn at x 300, from y 60 in 20-pixel steps down to y 140.
    for (int i = 0; i < 5; ++i) putBlock(300, 60 + 20 * i, tileBlock(i + 1, level));
    mouseShow();
}

void drawOriginLabel() {
    std::string label = originLabel(viewOrigin.column, viewOrigin.row);
    drawText(288, 52, -1, label);
}
