/*
 * Busy-polls the mouse with no waiting between polls. waitForButton loops until a click lands on a
 * wanted button, and askConfirmation turns its two-button answer into Yes or No.
 */
#include "kit/modal_loop.h"

#include "platform/pc/mouse.h"
#include "platform/pc/truth.h"

std::int16_t waitForButton(ButtonTable table, int first, int last) {
    for (;;) {
        Click click;
        if (!pollClick(click)) continue;
        std::int16_t button = hitTestButton(table, click.x, click.y);
        if (button >= first && button <= last) return button;
    }
}

std::int16_t askConfirmation(ButtonTable table) { return waitForButton(table, 1, 2) == 1 ? Yes : No; }

void waitForAcknowledge() {
    while (!pollPress()) {
    }
}
