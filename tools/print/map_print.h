// A map for the table: laid over as many PDF pages as it needs at a chosen
// hex size, with marks to line the pages up, the hex numbers in a corner of
// every hex, the description as title and a legend of the tiles.
#pragma once

#include <string>

#include "storage/map_file.h"

struct PrintOptions {
    double pageWidth = 595.276, pageHeight = 841.89;  // points; A4 portrait
    double hexMillimetres = 16;                       // from one column to the next
    std::string title;
};

// Draws from the start-up buffers (tile table, palette), so fill those first.
// Makes the PDF's bytes in `pdf` (written by the caller, so that a failed
// write never leaves half a file); returns the number of pages. Throws ToolError.
int printMap(const MapImage& map, const PrintOptions& options, std::string& pdf);
