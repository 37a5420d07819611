// A map for the table: laid over as many PDF pages as it needs at a chosen
// hex size, with marks to line the pages up, the hex numbers in a corner of
// every hex, the description as title and a legend of the tiles.
#pragma once

#include <string>

#include "storage/map_file.h"

struct PrintOptions {
    double pageWidth = 595.276, pageHeight = 841.89;  // points; the paper upright (A4)
    double hexMillimetres = 16;                       // from one column to the next
    int fitAcross = 0, fitDown = 0;                   // when set: the hex size that fills so many sheets
    std::string title;
};

// The sheets are upright or across, whichever needs fewer (upright when both
// need as many); with fitAcross and fitDown, the hex size is the largest that
// lays the map over that many sheets across and down, upright or across. The
// legend goes on a map sheet where the map leaves room for it, else on a
// sheet of its own. Hexes are drawn with a thin outline on white paper.
// Draws from the start-up buffers (tile table, palette), so fill those first.
// Makes the PDF's bytes in `pdf` (written by the caller, so that a failed
// write never leaves half a file); returns the number of pages. Throws ToolError.
int printMap(const MapImage& map, const PrintOptions& options, std::string& pdf);
