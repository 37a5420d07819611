#include "tools/print/map_print.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/hex_geometry.h"
#include "model/origin_label.h"
#include "platform/pc/pc.h"
#include "platform/picture/palette.h"
#include "tools/maps/map_render.h"
#include "tools/tool_error.h"

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double Margin = 12 * PointsPerMm;   // printers leave this much white
constexpr double Overlap = 10 * PointsPerMm;  // each page repeats this much of the next
constexpr double TitleBand = 8 * PointsPerMm;

// The picture as a cairo surface in the palette's colours, the paper showing
// through what lies around the hexes: every pixel of the background colour
// (that of the top-left pixel, outside the first hex) that the background
// joins to the picture's edge. Dark pixels inside a tile stay.
cairo_surface_t* surfaceOf(const MapPicture& picture) {
    const int w = picture.width, h = picture.height;
    std::vector<std::uint8_t> paper(static_cast<std::size_t>(w) * h, 0);
    if (w > 0 && h > 0) {
        const std::uint8_t background = picture.at(0, 0);
        std::vector<std::pair<int, int>> todo;
        auto reach = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return;
            std::uint8_t& seen = paper[static_cast<std::size_t>(y) * w + x];
            if (seen || picture.at(x, y) != background) return;
            seen = 1;
            todo.emplace_back(x, y);
        };
        for (int x = 0; x < w; ++x) reach(x, 0), reach(x, h - 1);
        for (int y = 0; y < h; ++y) reach(0, y), reach(w - 1, y);
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if (paper[static_cast<std::size_t>(y) * w + x]) {
                row[x] = 0;  // clear: the paper
                continue;
            }
            int i = picture.at(x, y);
            row[x] = 0xFF000000u | (std::uint32_t{widenComponent(pc.palette[i * 3])} << 16) |
                     (std::uint32_t{widenComponent(pc.palette[i * 3 + 1])} << 8) | widenComponent(pc.palette[i * 3 + 2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The hexagon of the hex whose tile has its corner at (x, y), in map pixels:
// flat top and bottom shared with the hexes above and below, its slanted
// sides a few pixels from the next columns', as the tiles draw it.
void hexagonPath(cairo_t* cr, double x, double y) {
    constexpr double Inset = 4, Half = HexPitch / 2.0;
    cairo_move_to(cr, x + Inset, y);
    cairo_line_to(cr, x + HexPitch - Inset, y);
    cairo_line_to(cr, x + HexPitch, y + Half);
    cairo_line_to(cr, x + HexPitch - Inset, y + HexPitch);
    cairo_line_to(cr, x + Inset, y + HexPitch);
    cairo_line_to(cr, x, y + Half);
    cairo_close_path(cr);
}

// The map's tiles, scale points to a map pixel, from the current origin:
// each inside its hexagon on white paper, and a thin outline round every hex
// where the printed picture had solid black, so a sheet takes little toner.
void drawHexes(cairo_t* cr, const MapImage& map, cairo_surface_t* tiles, double scale) {
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    for (int column = 1; column <= map.width; ++column)
        for (int row = 1; row <= map.height; ++row) {
            auto [x, y] = hexCorner(column, row);
            hexagonPath(cr, x, y);
        }
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_source_surface(cr, tiles, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 0.3 / scale);  // a third of a point whatever the hex size
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void text(cairo_t* cr, double x, double y, double size, const std::string& words, bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, words.c_str());
}

// Small crosses where the neighbouring page's picture begins, to lay the
// pages edge to edge.
void alignmentMark(cairo_t* cr, double x, double y) {
    constexpr double Arm = 3 * PointsPerMm;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.4);
    cairo_move_to(cr, x - Arm, y);
    cairo_line_to(cr, x + Arm, y);
    cairo_move_to(cr, x, y - Arm);
    cairo_line_to(cr, x, y + Arm);
    cairo_stroke(cr);
}

// The hex numbers, CCRR, in the top-left corner of each hex's square: the
// tiles leave that corner outside the hexagon.
void hexNumbers(cairo_t* cr, const MapImage& map, double scale) {
    double size = HexPitch * scale * 0.16;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    for (int column = 1; column <= map.width; ++column)
        for (int row = 1; row <= map.height; ++row) {
            auto [x, y] = hexCorner(column, row);
            std::string label = originLabel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
            double tx = x * scale + size * 0.15, ty = y * scale + size * 0.95;
            // a white halo keeps the digits legible on any tile; the digits
            // themselves are text, so a PDF reader can search them
            cairo_move_to(cr, tx, ty);
            cairo_text_path(cr, label.c_str());
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, size * 0.25);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, tx, ty);
            cairo_show_text(cr, label.c_str());
        }
}

constexpr const char* TerrainNames[5] = {"open ground", "woods", "rough", "water", "built-up"};
constexpr double LegendNameWidth = 80, LegendHeader = 34, LegendGap = 6 * PointsPerMm;

// The legend's tiles are drawn at the map's hex size, but no larger than this.
double legendScale(double scale) { return std::min(scale, 10 * PointsPerMm / HexPitch); }

// The legend's size in points: the title, a row of levels, a row per terrain.
double legendWidth(double scale) { return LegendNameWidth + 7 * HexPitch * legendScale(scale) * 1.4; }
double legendHeight(double scale) { return LegendHeader + 5 * HexPitch * legendScale(scale) * 1.4; }

// Every terrain by its number and name, at every level, with its top-left
// corner at (x0, y0).
void legend(cairo_t* cr, const PrintOptions& o, double x0, double y0, double mapScale) {
    const double scale = legendScale(mapScale), cell = HexPitch * scale * 1.4;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x0, y0 + 12, 12, o.title.empty() ? "Legend" : o.title + ": legend", true);
    double y = y0 + LegendHeader - 8;
    for (int level = 0; level <= 6; ++level)
        text(cr, x0 + LegendNameWidth + level * cell, y, 9, "level " + std::to_string(level));
    y += 4;
    for (int terrain = 1; terrain <= 5; ++terrain) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, x0, y + cell / 2, 9, std::to_string(terrain) + " " + TerrainNames[terrain - 1]);
        for (int level = 0; level <= 6; ++level) {
            MapImage one;
            one.width = 1;
            one.height = 1;
            one.sizeCode = 1;
            one.cells = {makeCellCode(static_cast<std::int16_t>(terrain), static_cast<std::int16_t>(level))};
            cairo_surface_t* s = surfaceOf(renderMap(one));
            cairo_save(cr);
            cairo_translate(cr, x0 + LegendNameWidth + level * cell, y);
            drawHexes(cr, one, s, scale);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        }
        y += cell;
    }
}

// How a map of mapW x mapH points lies over sheets of one orientation.
struct Sheets {
    double pageW = 0, pageH = 0, areaW = 0, areaH = 0;
    int across = 0, down = 0;
    int count() const { return across * down; }
};

Sheets sheetsFor(double mapW, double mapH, double pageW, double pageH) {
    Sheets s{pageW, pageH, pageW - 2 * Margin, pageH - 2 * Margin - TitleBand, 1, 1};
    if (s.areaW <= Overlap * 2 || s.areaH <= Overlap * 2) throw ToolError("the paper is too small to print on");
    if (mapW > s.areaW) s.across = static_cast<int>(std::ceil((mapW - Overlap) / (s.areaW - Overlap)));
    if (mapH > s.areaH) s.down = static_cast<int>(std::ceil((mapH - Overlap) / (s.areaH - Overlap)));
    return s;
}

// The largest scale (points per map pixel) at which a picture of w x h pixels
// lies over at most across x down sheets.
double scaleToFit(const Sheets& paper, int w, int h, int across, int down) {
    const double width = across * (paper.areaW - Overlap) + Overlap, height = down * (paper.areaH - Overlap) + Overlap;
    return std::min(width / w, height / h) * (1 - 1e-9);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int printMap(const MapImage& map, const PrintOptions& o, std::string& out) {
    MapPicture picture = renderMap(map);
    const Sheets upright = sheetsFor(0, 0, o.pageWidth, o.pageHeight), across = sheetsFor(0, 0, o.pageHeight, o.pageWidth);
    double scale = o.hexMillimetres * PointsPerMm / HexPitch;  // points per map pixel
    if (o.fitAcross > 0 && o.fitDown > 0) {
        const double a = scaleToFit(upright, picture.width, picture.height, o.fitAcross, o.fitDown);
        const double b = scaleToFit(across, picture.width, picture.height, o.fitAcross, o.fitDown);
        scale = std::max(a, b);
        const double mm = scale * HexPitch / PointsPerMm;
        if (mm < 5 || mm > 60)
            throw ToolError("--fit " + std::to_string(o.fitAcross) + "x" + std::to_string(o.fitDown) +
                            ": the map would need hexes of " + std::to_string(static_cast<int>(std::lround(mm))) +
                            "mm; they are printed from 5mm to 60mm");
    }
    const double mapW = picture.width * scale, mapH = picture.height * scale;
    // upright unless across takes fewer sheets
    Sheets page = sheetsFor(mapW, mapH, upright.pageW, upright.pageH);
    const Sheets turned = sheetsFor(mapW, mapH, across.pageW, across.pageH);
    if (turned.count() < page.count()) page = turned;
    const double areaW = page.areaW, areaH = page.areaH;

    // the legend on the last map sheet that leaves room for it, below or beside the map
    int legendSheet = -1;
    double legendX = 0, legendY = 0;
    const double lw = legendWidth(scale), lh = legendHeight(scale);
    for (int n = page.count() - 1; n >= 0 && legendSheet < 0; --n) {
        const int i = n % page.across, j = n / page.across;
        const double right = std::min(mapW - i * (areaW - Overlap), areaW);
        const double bottom = std::min(mapH - j * (areaH - Overlap), areaH);
        if (areaH - bottom >= lh + LegendGap && areaW >= lw) {
            legendSheet = n;
            legendX = Margin;
            legendY = Margin + TitleBand + bottom + LegendGap;
        } else if (areaW - right >= lw + LegendGap && areaH >= lh) {
            legendSheet = n;
            legendX = Margin + right + LegendGap;
            legendY = Margin + TitleBand;
        }
    }
    const int pages = page.count() + (legendSheet < 0 ? 1 : 0);

    out.clear();
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(appendBytes, &out, page.pageW, page.pageH);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        throw ToolError("cannot make the PDF");
    }
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, o.title.empty() ? "Map" : o.title.c_str());
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "kvtool print");
    cairo_t* cr = cairo_create(pdf);
    cairo_surface_t* tiles = surfaceOf(picture);
    const std::string title = o.title.empty() ? std::string("Map") : o.title;
    for (int j = 0; j < page.down; ++j)
        for (int i = 0; i < page.across; ++i) {
            double left = i * (areaW - Overlap), top = j * (areaH - Overlap);  // of the map, in points
            double ox = Margin - left, oy = Margin + TitleBand - top;
            cairo_save(cr);
            cairo_rectangle(cr, Margin, Margin + TitleBand, areaW, areaH);
            cairo_clip(cr);
            cairo_translate(cr, ox, oy);
            drawHexes(cr, map, tiles, scale);
            hexNumbers(cr, map, scale);
            cairo_restore(cr);
            // where this page's picture continues on the next ones
            double right = std::min(mapW - left, areaW), bottom = std::min(mapH - top, areaH);
            if (i + 1 < page.across)
                for (double y : {Margin + TitleBand, Margin + TitleBand + bottom})
                    alignmentMark(cr, Margin + areaW - Overlap, y);
            if (j + 1 < page.down)
                for (double x : {Margin, Margin + right}) alignmentMark(cr, x, Margin + TitleBand + areaH - Overlap);
            const int n = j * page.across + i;
            if (n == legendSheet) legend(cr, o, legendX, legendY, scale);
            cairo_set_source_rgb(cr, 0, 0, 0);
            const std::string where = "page " + std::to_string(n + 1) + " of " + std::to_string(pages) + ": row " +
                                      std::to_string(j + 1) + ", column " + std::to_string(i + 1);
            text(cr, Margin, Margin + 12, 14, title, true);
            text(cr, page.pageW - Margin - 150, Margin + 12, 8, where);
            cairo_show_page(cr);
        }
    if (legendSheet < 0) {
        legend(cr, o, Margin, Margin, scale);
        cairo_show_page(cr);
    }
    cairo_surface_destroy(tiles);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_status_t status = cairo_surface_status(pdf);
    cairo_surface_destroy(pdf);
    if (status != CAIRO_STATUS_SUCCESS) throw ToolError(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
    return pages;
}
