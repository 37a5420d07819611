/*
 * Holds the one global set of start-up buffers and looks up slices of them. loadResources fills
 * each buffer from its file. tileBlock, glyphBlock and minimapColour then index the tile, glyph
 * and colour tables by slot, giving an empty span or 0 for numbers that have no slot.
 */
#include "kit/resources.h"

#include "kit/resource_file.h"
#include "platform/pc/mouse.h"

StartupBuffers buffers;

void createBuffers() { buffers = StartupBuffers{}; }

void loadResources() {
    loadPalette("kvmashp1.dat");
    loadResource("smallend.ary", buffers.smallEnd);
    loadResource("largeend.ary", buffers.largeEnd);
    loadResource("kvashape.ary", buffers.tileTable);
    loadResource("ebutton.ary", buffers.boxButtons);
    loadResource("mmenu.ary", buffers.editPanelImage);
    loadResource("omenu.ary", buffers.optionsPanelImage);
    loadResource("gchars.ary", buffers.glyphTable);
    loadResource("sizemap.but", buffers.sizemapButtons);
    loadResource("erase.but", buffers.eraseButtons);
    loadResource("other.but", buffers.otherButtons);
    loadResource("disk.but", buffers.diskButtons);
    loadResource("edit.but", buffers.editButtons);
    loadResource("etext.but", buffers.etextButtons);
    loadResource("overwrit.but", buffers.overwriteButtons);
    loadResource("mmclrs.clr", buffers.minimapColours);
    mouseShow();
}

ConstWordBuffer tileBlock(int terrain, int level) {
    int slot = tileSlot(terrain, level);
    if (slot < 0) return {};
    // Slot s starts at word s × 212; slot 2, for example, spans words 424..635.
    return ConstWordBuffer(buffers.tileTable).subspan(static_cast<std::size_t>(slot) * TileSlotWords, TileSlotWords);
}

int minimapColour(CellCode code) {
    int slot = tileSlot(terrainOf(code), levelOf(code));
    // Only the low byte of a colour word is used as the palette index.
    return slot < 0 ? 0 : buffers.minimapColours[static_cast<std::size_t>(slot)] & 0xFF;
}

ConstWordBuffer glyphBlock(int glyph) {
    if (glyph < 1 || glyph > GlyphCount) return {};
    // Glyph 1 starts at word 0 and glyph 44 at word 860.
    return ConstWordBuffer(buffers.glyphTable).subspan((glyph - 1) * GlyphSlotWords, GlyphSlotWords);
}
