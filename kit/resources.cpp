#include "kit/resources.h"

#include "kit/resource_file.h"
#include "platform/mouse.h"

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
    if (terrain < 1 || terrain > 5 || level < 0 || level > 6) return {};
    return ConstWordBuffer(buffers.tileTable).subspan(((terrain - 1) * 7 + level) * TileSlotWords, TileSlotWords);
}

ConstWordBuffer glyphBlock(int glyph) {
    if (glyph < 1 || glyph > GlyphCount) return {};
    return ConstWordBuffer(buffers.glyphTable).subspan((glyph - 1) * GlyphSlotWords, GlyphSlotWords);
}
