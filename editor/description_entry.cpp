/*
 * Runs the description box as a loop of its own. The field is a 24-character copy edited in
 * overwrite mode, redrawn only when a step marks the text or the cursor stale, and copied back
 * only on accept. Each pass checks a click before a key. The view is redrawn on leaving.
 */
#include "editor/description_entry.h"

#include <string_view>

#include "model/map_model.h"
#include "editor/hex_view.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/font.h"
#include "kit/resources.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/truth.h"

namespace {

// Lower-case letters are upper-cased before this test, so only upper-case letters, digits, this
// punctuation and the blank can enter the field.
constexpr std::string_view AcceptedCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,'-:!? ";

}  // namespace

void pickFieldColumn(std::int16_t& pos, std::int16_t x, std::int16_t y) {
    // Cells are 6 pixels wide from x 68: x 68..73 is cell 1, and x 211 gives (211 - 68) / 6 + 1 =
    // 24.
    if (x >= 68 && x <= 211 && y >= 63 && y <= 68) pos = static_cast<std::int16_t>((x - 68) / 6 + 1);
}

void editDescription(std::string& text) {
    showBox(BoxId::Tentry, Yes);
    std::string field = fitDescription(text);
    std::int16_t cursorPos = 1;
    bool textStale = true, cursorStale = true, done = false, accepted = false;
    while (!done) {
        if (textStale) {
            drawText(68, 63, -1, field);
            textStale = false;
        }
        if (cursorStale) {
            mouseHide();
            drawLine(68, 68, 211, 68, 0);
            // The whole underline 68..211 is cleared to colour 0 first; the mark for cell n spans
            // x 62 + 6n to 67 + 6n, so cell 1 is 68..73.
            drawLine(62 + 6 * cursorPos, 68, 67 + 6 * cursorPos, 68, 2);
            mouseShow();
            cursorStale = false;
        }
        Click click;
        if (pollClick(click)) {
            switch (hitTestButton(buffers.etextButtons, click.x, click.y)) {
                case 1: done = accepted = true; break;
                case 2: done = true; break;
                // A result of -1 is read as a click on no button: it may move the cursor and
                // always redraws it.
                case -1:
                    pickFieldColumn(cursorPos, click.x, click.y);
                    cursorStale = true;
                    break;
                default: break;
            }
        }
        if (done) break;
        std::string key = pollKey();
        if (key.empty()) continue;
        char c = key[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != 0 && AcceptedCharacters.find(c) != std::string_view::npos) {
            // Typing overwrites the cell; at cell 24 the cursor stays put, so further keys keep
            // replacing the last character.
            field[cursorPos - 1] = c;
            if (cursorPos < DescriptionLength) ++cursorPos;
            textStale = cursorStale = true;
        } else if (c == KeyEnter) {
            done = accepted = true;
        } else if (c == KeyEscape) {
            done = true;
        } else if (c == KeyBackspace) {
            // Backspace takes out the character before the cursor, as in any editor.
            if (cursorPos > 1) {
                // With the cursor on cell 5, the character in cell 4 (index 3) is removed, the
                // rest shifts left, and a blank refills cell 24, keeping 24 characters.
                field.erase(static_cast<std::size_t>(cursorPos - 2), 1);
                field.push_back(' ');
                --cursorPos;
                textStale = cursorStale = true;
            }
        } else if (c == 0 && key.size() == 2) {
            if (key[1] == ScanLeft && cursorPos > 1) --cursorPos;
            if (key[1] == ScanRight && cursorPos < DescriptionLength) ++cursorPos;
            if (key[1] == ScanLeft || key[1] == ScanRight) cursorStale = true;
        }
    }
    if (accepted) text = field;
    redrawView();
}
