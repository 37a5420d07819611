// Modal boxes and highlights: the seven box pictures shown at (60, 50) with the
// accept/cancel buttons at (120, 110), and the flood-fill highlights.
#pragma once

#include <cstdint>

enum BoxId : std::int16_t {
    BoxRzmap = 1,      // resize
    BoxCmap = 2,       // clear the map?
    BoxExitp = 3,      // quit the editor?
    BoxCredits = 4,
    BoxTentry = 5,     // description entry
    BoxOops = 6,       // message
    BoxOverwrite = 7,  // replace the map file?
};

enum HighlightKind : std::int16_t { TerrainButton = 1, ListArrow = 2, ListRow = 3 };

// Shows box id at (60, 50) and, when withButtons is non-zero, the box buttons at
// (120, 110). A box picture that cannot be read is drawn as a plain panel with
// its question, so that the screen stays usable.
void showBox(std::int16_t id, std::int16_t withButtons);

// Fills one highlight area: state 1 on, anything else off. Items outside a
// kind's range draw nothing.
void setHighlight(std::int16_t kind, std::int16_t item, std::int16_t state);
