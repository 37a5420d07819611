/*
 * Draws the description, then stores back whatever drawText leaves in the copy it was given.
 */
#include "editor/description_line.h"

#include <string>

#include "model/map_model.h"
#include "kit/font.h"

void drawDescription() {
    std::string text = mapDescription;
    drawText(93, 192, -1, text);
    mapDescription = text;
}
