/*
 * Lists the index's map descriptions twelve rows at a time and loads or saves the map the user
 * picks. runMapBrowser draws the frame once, then loops over clicks on the disk buttons. It
 * redraws the list and arrows only when a scroll marks them stale, and tracks the scroll position
 * and the marked row. When the loop ends, the outcome goes to loadChosen, to saveChosen or to a
 * message, and then the description and the view are redrawn. A save holds the folder lock while
 * it picks the number and writes; a load is wrapped as one undo change.
 */
#include "editor/map_browser.h"

#include <algorithm>
#include <vector>

#include "model/map_model.h"
#include "editor/description_line.h"
#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/font.h"
#include "kit/modal_loop.h"
#include "kit/resource_file.h"
#include "kit/resources.h"
#include "model/classic.h"
#include "platform/host/folder_lock.h"
#include "platform/pc/mouse.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"
#include "platform/pc/truth.h"
#include "storage/map_file.h"
#include "storage/map_index.h"
#include "storage/map_numbers.h"

namespace {

// The values hitTestButton returns for the disk buttons; a click on no button comes back as -1 and
// is handled as a pick in the list.
enum DiskButton { ScrollListUp = 1, ScrollListDown = 2, Take = 3, SaveAsNew = 4, Cancel = 5 };
// Pending keeps the dialog loop running; NoRoom is a save-as-new with no number left below the
// limit.
enum class Outcome { Pending, Take, SaveAsNew, Cancel, NoRoom };

constexpr int ListRows = 12;
// Each picture in lsbuts.ary fills one slot of 230 words, and the file holds three slots.
constexpr int ButtonSlotWords = 230;

// Only with more than twelve maps can either arrow get state 1. Arrow 1 gets it on the last page
// (top = count - 11, so 9 of 20 maps) and arrow 2 on the first page; every other case sets state
// 2.
void drawArrows(std::int16_t mapCount, std::int16_t topRecord) {
    bool up = false, down = false;
    if (mapCount > ListRows) {
        up = topRecord == mapCount - 11;
        down = topRecord == 1;
    }
    setHighlight(HighlightKind::ListArrow, 1, up ? 1 : 2);
    setHighlight(HighlightKind::ListArrow, 2, down ? 1 : 2);
}

// A save holds the folder from choosing the number to writing the record, so
// that another editor or the tool saving at the same moment never takes the
// same number; the question before replacing a map is asked without holding it.
void saveChosen(std::int16_t chosen, bool asNew) {
    auto busy = [] { showMessage(mapFileMessage(MapFileResult::Busy)); };
    // `return busy()` works because both functions return void; nothing has been written yet.
    if (lockFolder() == FolderLock::Busy) return busy();
    // Runs while the lock is held, before any number is chosen.
    if (!classicMode) recoverOrphanMaps();
    // counted again: another program may have saved since the list was drawn
    if (asNew) chosen = classicMode ? static_cast<std::int16_t>(std::min(countMaps() + 1, 32767)) : nextNewMapNumber();
    // A chosen number of zero gives the no-room message. The lock is released first, so the folder
    // is not held while the box waits for a press.
    if (chosen == 0) {
        unlockFolder();
        return showMessage("no room for a new map!  map 32767 is the last.");
    }
    if (mapFileExists(chosen)) {
        unlockFolder();
        // If the user declines, the function returns with the folder already unlocked.
        if (!confirmOverwrite()) return;
        if (lockFolder() == FolderLock::Busy) return busy();
    }
    // The lock is released whatever the result, and the map is marked clean only after a
    // successful write.
    MapFileResult result = saveMap(chosen);
    unlockFolder();
    if (result == MapFileResult::Ok) markMapClean();
    else showMessage(mapFileMessage(result));
}

void loadChosen(std::int16_t chosen) {
    // Checked before beginChange, so a missing file opens no undo step.
    if (!mapFileExists(chosen)) {
        showMessage("file not present!");
        return;
    }
    beginChange();  // a load is one step of undo: it brings back map, size and description
    MapFileResult result = loadMap(chosen);
    if (result == MapFileResult::Ok) markMapClean();
    // Also runs when the load failed, so the change bracket is always closed before the message.
    endChange();
    if (result != MapFileResult::Ok) {
        showMessage(mapFileMessage(result));
        return;
    }
    // Keep the view inside the loaded map: the origin column stays odd.
    viewOrigin.column = static_cast<std::int16_t>(std::clamp<int>(viewOrigin.column, 1, mapWidth - 13));
    // The row is clamped to 1..height - 8 so the nine view rows end no lower than the map's last
    // row; with 17 rows, an origin row of 12 becomes 9.
    viewOrigin.row = static_cast<std::int16_t>(std::clamp<int>(viewOrigin.row, 1, mapHeight - 8));
}

}  // namespace

// A resource that fails to load raises ProgramError, which is caught here. A missing box falls
// back to a blank fill, and missing button pictures are simply not drawn.
void drawBrowserFrame(BrowserMode mode) {
    std::vector<std::int16_t> boxPicture(5362, 0), buttonPictures(3 * ButtonSlotWords, 0);
    mouseHide();
    bool haveButtons = true, haveBox = true;
    try {
        loadResource("lsbuts.ary", buttonPictures);
    } catch (const ProgramError&) {
        haveButtons = false;
    }
    try {
        loadResource("diskbox.ary", boxPicture);
    } catch (const ProgramError&) {
        haveBox = false;
    }
    if (haveBox) putBlock(73, 40, boxPicture);
    else fillBox(73, 40, 206, 119, 0);  // a plain frame keeps the dialog usable
    // The shared box buttons are drawn in every case.
    putBlock(120, 140, buffers.boxButtons);
    // Slot k starts at word (k - 1) * 230, so picture(2) covers words 230..459.
    auto picture = [&](int k) { return ConstWordBuffer(buttonPictures).subspan((k - 1) * ButtonSlotWords, ButtonSlotWords); };
    if (haveButtons) {
        // Load mode shows picture 2 at y 80; save mode shows picture 3 there and picture 1 above
        // it at y 68.
        if (mode != BrowserMode::Save) {
            putBlock(166, 80, picture(2));
        } else {
            putBlock(166, 80, picture(3));
            putBlock(166, 68, picture(1));
        }
    }
    mouseShow();
}

void drawMapList(std::int16_t top) {
    // Shows records top..countMaps, at most twelve: with 15 maps and top 9, rows 1..7 show records
    // 9..15 and rows 8..12 get dots.
    int rows = std::min(countMaps() + 1 - top, ListRows);
    for (int i = 1; i <= rows; ++i) {
        // Only the first 13 characters are shown; rows are 6 pixels apart from y 44.
        std::string text = readIndexRecord(static_cast<std::int16_t>(top + i - 1)).substr(0, 13);
        // zero bytes (a record never written) show as blanks, so the row is cleared
        for (char& c : text)
            if (c == '\0') c = ' ';
        drawText(83, 44 + 6 * (i - 1), -1, text);
    }
    // max guards against a negative count when top lies beyond the last record plus one.
    for (int i = std::max(rows, 0) + 1; i <= ListRows; ++i) {
        std::string dots(13, '.');
        drawText(83, 44 + 6 * (i - 1), -1, dots);
    }
}

void pickListRow(std::int16_t& row, std::int16_t x, std::int16_t y) {
    // The list area's 72 pixel rows divide into twelve 6-pixel rows: y 44 gives row 1, y 115 gives
    // (71 / 6) + 1 = 12.
    if (x >= 83 && x <= 160 && y >= 44 && y <= 115) row = static_cast<std::int16_t>((y - 44) / 6 + 1);
}

// Returns askConfirmation's answer, which saveChosen treats as true to go ahead with the
// overwrite.
std::int16_t confirmOverwrite() {
    showBox(BoxId::Overwrite, No);
    return askConfirmation(buffers.overwriteButtons);
}

void showMessage(const std::string& text) {
    showBox(BoxId::Oops, No);
    // Splits at 24 characters and drops anything past 48. The no-room message gives "no room for a
    // new map!  " and "map 32767 is the last.".
    std::string first = text.substr(0, 24);
    drawText(68, 72, -1, first);
    if (text.size() > 24) {
        std::string second = text.substr(24, 24);
        drawText(68, 78, -1, second);
    }
    waitForAcknowledge();
    // The box is drawn over the hex view, so the view is redrawn once the press has been taken.
    redrawView();
}

void runMapBrowser(BrowserMode mode) {
    drawBrowserFrame(mode);
    // Counted once when the dialog opens; saveChosen counts again before a new number is used.
    std::int16_t mapCount = countMaps();
    std::int16_t topRecord = 1, markedRow = 1, chosen = 0;
    bool listStale = true;
    Outcome outcome = Outcome::Pending;
    while (outcome == Outcome::Pending) {
        if (listStale) {
            if (mapCount > 0) drawMapList(topRecord);
            drawArrows(mapCount, topRecord);
            listStale = false;
        }
        Click click;
        // With no click, the loop polls again without redrawing.
        if (!pollClick(click)) continue;
        switch (hitTestButton(buffers.diskButtons, click.x, click.y)) {
            case ScrollListUp:
                // The list is marked stale even when it is already at the top.
                if (topRecord > 1) --topRecord;
                listStale = true;
                break;
            case ScrollListDown:
                // Stops at count - 11 so the last page shows the final twelve records; with 20
                // maps the top goes no further than 9.
                if (topRecord < mapCount - 11) ++topRecord;
                listStale = true;
                break;
            case Take:
                // The record number is the scroll position plus the marked row: top 9, row 3 gives
                // map 11.
                chosen = static_cast<std::int16_t>(topRecord + markedRow - 1);
                outcome = Outcome::Take;
                break;
            case SaveAsNew:
                // In load mode this button does nothing. The number chosen here is only
                // provisional, because saveChosen picks it again under the lock.
                if (mode == BrowserMode::Save && mapCount < 32767) {
                    chosen = static_cast<std::int16_t>(mapCount + 1);
                    outcome = Outcome::SaveAsNew;
                } else if (mode == BrowserMode::Save) {
                    outcome = Outcome::NoRoom;  // map numbers end at 32,767
                }
                break;
            case Cancel: outcome = Outcome::Cancel; break;
            case -1:
                // The old row gets state 2 and the row under the click gets state 1. A click
                // outside the list keeps the same row.
                setHighlight(HighlightKind::ListRow, markedRow, 2);
                pickListRow(markedRow, click.x, click.y);
                setHighlight(HighlightKind::ListRow, markedRow, 1);
                break;
            default: break;
        }
    }
    // Take in save mode goes to saveChosen with asNew false, so it writes over the marked number
    // after confirmation.
    if (outcome == Outcome::Take && mode != BrowserMode::Save) loadChosen(chosen);
    else if (outcome == Outcome::NoRoom) showMessage("no room for a new map!  map 32767 is the last.");
    else if (outcome != Outcome::Cancel) saveChosen(chosen, outcome == Outcome::SaveAsNew);
    // Runs for every outcome, Cancel included, since the dialog was drawn over the description and
    // the view.
    drawDescription();
    redrawView();
}
