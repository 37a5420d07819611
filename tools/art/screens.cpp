/*
 * Builds screenshots by driving the program's own drawing routines on the emulated machine and
 * copying its screen and palette after each screen. makeScreenshots enters the data folder, resets
 * the machine, creates buffers and loads resources, then draws in turn the title, the editor at
 * two brushes, the options panel, seven boxes, the browser for load and for save, and the minimap.
 * Every box, browser and minimap shot first redraws the editor and options panel, so no shot
 * carries leftovers from the one before. sampleCell gives one fixed map that both the view and the
 * minimap draw.
 */
#include "tools/art/screens.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/G13UTIL.h"
#include "kit/boxes.h"
#include "kit/font.h"
#include "kit/frame.h"
#include "kit/resource_file.h"
#include "kit/resources.h"
#include "platform/pc.h"
#include "platform/screen.h"

namespace art {

namespace {

// A 32 x 34 sample map to show the tiles in use: a sea in the west, a river, a
// lake, farmland and woods, two ranges of hills and a few towns.
struct Cell {
    // terrain is 1..5 and level 0..6, the ranges tileBlock and the minimap colour table index by.
    int terrain, level;
};

Cell sampleCell(int col, int row) {
    struct Hill {
        int col, row, peak;
    };
    const Hill hills[] = {{25, 8, 7}, {21, 27, 6}, {10, 30, 3}, {14, 4, 3}};
    int height = 0;
    for (const Hill& h : hills) {
        // Height falls by one level for every two cells of square distance from a peak; the
        // highest hill wins. At (25, 10), d = 2 from the hill at (25, 8), so the height is 7 - 1 =
        // 6.
        int d = std::max(std::abs(col - h.col), std::abs(row - h.row));
        height = std::max(height, h.peak - d / 2);
    }
    height = std::clamp(height, 0, 6);
    // (row * 5) % 7 is 0..6, and dividing by 3 makes the coast column 3..5. Row 2 gives 10 % 7 =
    // 3, 3 / 3 = 1, so columns 1..4 are sea.
    int coast = 3 + (row * 5 % 7) / 3;
    int riverCol = 9 + row / 4 + (row / 3) % 2;
    // The tests run in order: sea, river, lake, towns, rough, woods, then open ground; the first
    // match wins.
    if (col <= coast) return {4, 0};
    if (col == riverCol && row < 24) return {4, std::min(height, 2)};
    // The lake is a diamond of radius 2 round (17, 19).
    if (std::abs(col - 17) + std::abs(row - 19) <= 2) return {4, 2};
    const int towns[][2] = {{6, 5}, {7, 5}, {6, 6}, {8, 6}, {12, 12}, {13, 13}, {12, 13}, {27, 30}, {28, 30}, {19, 9}};
    for (auto [c, r] : towns)
        if (c == col && r == row) return {5, std::min(height, 3)};
    if (height >= 5 || (height >= 4 && (col + row) % 3 == 0)) return {3, height};
    // Woods sit one level below the ground's height, and the block of columns 14..19 and rows 4..8
    // is all woods.
    if ((col / 3 + row / 2 + col * row % 3) % 5 == 0 || (col > 13 && col < 20 && row > 3 && row < 9))
        return {2, std::max(height - 1, 0)};
    return {1, height};
}

Screenshot shot(const std::string& name) {
    Screenshot s{name, Canvas(ScreenWidth, ScreenHeight), {}};
    std::copy(pc.screen.begin(), pc.screen.end(), s.screen.pixels.begin());
    // pc.palette holds three bytes per colour, red then green then blue.
    for (int i = 0; i < 256; ++i)
        s.palette[i] = {pc.palette[i * 3], pc.palette[i * 3 + 1], pc.palette[i * 3 + 2]};
    return s;
}

void text(int x, int y, std::string words) { drawText(x, y, -1, words); }

void drawView() {
    for (int k = 1; k <= 14; ++k)
        for (int r = 1; r <= 9; ++r) {
            Cell c = sampleCell(k, r);
            // Even columns drop half a 20-pixel tile, staggering the hexes. The 14 columns end at
            // x 279, just left of the panel at x 280.
            putBlock((k - 1) * 20, (r - 1) * 20 + (k % 2 == 0 ? 10 : 0), tileBlock(c.terrain, c.level));
        }
}

void drawPreviews(int level) {
    // The five previews fill the panel's tray at x 300, one per terrain, all at the brush level.
    for (int i = 0; i < 5; ++i) putBlock(300, 60 + 20 * i, tileBlock(i + 1, level));
}

// The editor as the program builds it at start: panel, previews, highlight,
// frame, view, then the two labels.
void editorScreen(int brushTerrain, int brushLevel) {
    clearScreen();
    putBlock(280, 0, buffers.editPanelImage);
    drawPreviews(brushLevel);
    // Terrain t is button t + 4, as the edit panel numbers its buttons: 5..9 for terrain 1..5.
    setHighlight(TerrainButton, static_cast<std::int16_t>(brushTerrain + 4), 1);
    drawFrame();
    drawView();
    // Stands in for the view origin read-out, in the black well drawn at (288, 52) on the panel.
    text(288, 52, "0101");
    text(93, 192, "THE COAST AT KELVANE");
}

void optionsPanel() {
    fillBox(280, 0, 319, 199, 0);
    putBlock(280, 0, buffers.optionsPanelImage);
}

void browser(bool load) {
    // Sizes are in 16-bit words: lsbuts.ary holds three 460-byte pictures, 3 x 230 = 690 words.
    std::vector<std::int16_t> frame(5362, 0), pictures(690, 0);
    loadResource("diskbox.ary", frame);
    loadResource("lsbuts.ary", pictures);
    putBlock(73, 40, frame);
    putBlock(120, 140, buffers.boxButtons);
    // Picture k (1..3) is the k-th 230-word slot.
    auto picture = [&](int k) { return ConstWordBuffer(pictures).subspan((k - 1) * 230, 230); };
    if (load) {
        putBlock(166, 80, picture(2));
    } else {
        putBlock(166, 80, picture(3));
        putBlock(166, 68, picture(1));
    }
    // The first 13 characters of 24-character descriptions, as the browser lists them.
    const char* const names[] = {"THE COAST AT ", "RIVER CROSSIN", "HILL 203     ", "FOREST ROAD  ",
                                 "TWO TOWNS    ", "BRIDGEHEAD   ", "NORTH RIDGE  ", "THE MARSHES  ",
                                 "OPEN PLAIN   ", "LAKESIDE     ", "OLD QUARRY   ", "LAST STAND   "};
    // The save list shows only its first eight rows named and the rest as dots; the load list
    // names all twelve.
    for (int r = 1; r <= 12; ++r) text(83, 44 + 6 * (r - 1), load || r < 9 ? names[r - 1] : ".............");
    setHighlight(ListRow, 3, 1);
    setHighlight(ListArrow, 1, 2);
    setHighlight(ListArrow, 2, 1);
}

void minimap() {
    // One buffer serves both plaques. Plaque 2 goes first, at y 146; each copy of plaque 1 then
    // lies over the one before, up to y 4, and the copy at y 106 ends at y 145, just above plaque
    // 2.
    std::vector<std::int16_t> plaque(2683, 0);
    loadResource("mapplaq2.box", plaque);
    putBlock(73, 146, plaque);
    loadResource("mapplaq1.box", plaque);
    for (int y : {106, 67, 28, 6, 4}) putBlock(73, y, plaque);
    for (int row = 1; row <= 34; ++row)
        for (int col = 1; col <= 32; ++col) {
            Cell c = sampleCell(col, row);
            // Each map cell is 4 pixels square, with even columns 2 pixels lower; the 32 columns
            // span x 76..203.
            int x = 76 + 4 * (col - 1), y = 7 + 4 * (row - 1) + (col % 2 == 0 ? 2 : 0);
            // The colour table is terrain major, seven levels each, the order in which
            // makeMinimapColourFile writes it.
            fillBox(x, y, x + 3, y + 3, buffers.minimapColours[(c.terrain - 1) * 7 + c.level]);
        }
}

// Restores the working folder however the screenshots end.
struct FolderGuard {
    // The folder is saved on construction, before makeScreenshots changes it; the error_code form
    // of current_path keeps the destructor from throwing while the stack unwinds.
    std::filesystem::path saved = std::filesystem::current_path();
    ~FolderGuard() {
        std::error_code ignored;
        std::filesystem::current_path(saved, ignored);
    }
};

}  // namespace

std::vector<Screenshot> makeScreenshots(const std::string& dataFolder) {
    FolderGuard guard;
    std::filesystem::current_path(dataFolder);
    resetPc();
    setGraphicsMode();
    // The screens below draw from the buffers.* members, which are used only after createBuffers
    // and loadResources.
    createBuffers();
    loadResources();

    std::vector<Screenshot> shots;
    loadScreenPicture("kvmatitl.gra");
    shots.push_back(shot("title"));

    editorScreen(1, 0);
    shots.push_back(shot("editor"));
    editorScreen(3, 4);
    shots.push_back(shot("editor-level4"));
    optionsPanel();
    shots.push_back(shot("options"));

    // Index 0 is unused, so boxNames[id] serves ids 1..7.
    const char* const boxNames[8] = {"", "resize", "clear", "quit", "credits", "entry", "message", "overwrite"};
    for (std::int16_t id = 1; id <= 7; ++id) {
        editorScreen(1, 0);
        optionsPanel();
        bool withButtons = id == 1 || id == 2 || id == 3 || id == 5;
        showBox(id, withButtons ? 1 : 0);
        if (id == 5) {
            text(68, 63, "THE COAST AT KELVANE    ");
            drawLine(68, 68, 211, 68, 0);
            // The second line, in colour 2, runs from x 188 to x 193, six pixels at 62 + 6 * 21.
            drawLine(62 + 6 * 21, 68, 67 + 6 * 21, 68, 2);
        }
        if (id == 6) text(68, 72, "FILE NOT PRESENT!");
        shots.push_back(shot(std::string("box-") + boxNames[id]));
    }
    for (bool load : {true, false}) {
        editorScreen(1, 0);
        optionsPanel();
        browser(load);
        shots.push_back(shot(load ? "browser-load" : "browser-save"));
    }
    editorScreen(1, 0);
    optionsPanel();
    minimap();
    shots.push_back(shot("minimap"));
    return shots;
}

}  // namespace art
