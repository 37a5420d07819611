// Modal boxes and highlights: the seven box pictures shown at (60, 50) with the
// accept/cancel buttons at (120, 110), and the flood-fill highlights.
#pragma once

#include <cstdint>

enum class BoxId : std::int16_t {
    Rzmap = 1,      // resize
    Cmap = 2,       // clear the map?
    Exitp = 3,      // quit the editor?
    Credits = 4,
    Tentry = 5,     // description entry
    Oops = 6,       // message
    Overwrite = 7,  // replace the map file?
};

enum class HighlightKind : std::int16_t { TerrainButton = 1, ListArrow = 2, ListRow = 3 };

// Shows box id at (60, 50) and, when withButtons is non-zero, the box buttons at
// (120, 110). A box picture that cannot be read is drawn as a plain panel with
// its question, so that the screen stays usable.
void showBox(BoxId id, std::int16_t withButtons);

// Fills one highlight area: state 1 on, anything else off. Items outside a
// kind's range draw nothing.
void setHighlight(HighlightKind kind, std::int16_t item, std::int16_t state);
