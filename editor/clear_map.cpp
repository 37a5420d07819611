/*
 * Clears the map, asking first only when told to, as one undo step that also marks the cleared map
 * as saved. It then redraws the view and the description whether or not the clear happened.
 */
#include "editor/clear_map.h"

#include "model/map_model.h"
#include "editor/description_line.h"
#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "kit/boxes.h"
#include "kit/modal_loop.h"
#include "kit/resources.h"
#include "platform/pc/truth.h"

void clearMap(std::int16_t ask) {
    std::int16_t confirmed = Yes;
    if (ask) {
        showBox(BoxId::Cmap, Yes);
        confirmed = askConfirmation(buffers.eraseButtons);
    }
    if (confirmed) {
        beginChange();  // one step of undo; the cleared map counts as saved
        clearActiveArea();
        markMapClean();
        endChange();
    }
    redrawView();
    drawDescription();
}
