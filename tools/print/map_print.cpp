#include "tools/print/map_print.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// The picture as a cairo surface in the palette's colours.
cairo_surface_t* surfaceOf(const MapPicture& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            int i = picture.at(x, y);
            row[x] = (std::uint32_t{widenComponent(pc.palette[i * 3])} << 16) |
                     (std::uint32_t{widenComponent(pc.palette[i * 3 + 1])} << 8) | widenComponent(pc.palette[i * 3 + 2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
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

void legendPage(cairo_t* cr, const PrintOptions& o, double scale) {
    double x0 = Margin, y = Margin + TitleBand;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x0, Margin + 12, 14, o.title.empty() ? "Legend" : o.title + ": legend", true);
    double cell = HexPitch * scale * 1.6;
    for (int level = 0; level <= 6; ++level) text(cr, x0 + 60 + level * cell, y + 10, 9, "level " + std::to_string(level));
    y += 16;
    for (int terrain = 1; terrain <= 5; ++terrain) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, x0, y + cell / 2, 9, "terrain " + std::to_string(terrain));
        for (int level = 0; level <= 6; ++level) {
            MapImage one;
            one.width = 1;
            one.height = 1;
            one.sizeCode = 1;
            one.cells = {makeCellCode(static_cast<std::int16_t>(terrain), static_cast<std::int16_t>(level))};
            MapPicture tile = renderMap(one);
            cairo_surface_t* s = surfaceOf(tile);
            cairo_save(cr);
            cairo_translate(cr, x0 + 60 + level * cell, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, HexPitch, HexPitch + 1);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        }
        y += cell;
    }
    cairo_show_page(cr);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int printMap(const MapImage& map, const PrintOptions& o, std::string& out) {
    double scale = o.hexMillimetres * PointsPerMm / HexPitch;  // points per map pixel
    MapPicture picture = renderMap(map);
    double mapW = picture.width * scale, mapH = picture.height * scale;
    double areaW = o.pageWidth - 2 * Margin, areaH = o.pageHeight - 2 * Margin - TitleBand;
    if (areaW <= Overlap * 2 || areaH <= Overlap * 2) throw ToolError("the paper is too small to print on");
    int across = mapW <= areaW ? 1 : static_cast<int>(std::ceil((mapW - Overlap) / (areaW - Overlap)));
    int down = mapH <= areaH ? 1 : static_cast<int>(std::ceil((mapH - Overlap) / (areaH - Overlap)));

    out.clear();
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(appendBytes, &out, o.pageWidth, o.pageHeight);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        throw ToolError("cannot make the PDF");
    }
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, o.title.empty() ? "Map" : o.title.c_str());
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "kvtool print");
    cairo_t* cr = cairo_create(pdf);
    cairo_surface_t* tiles = surfaceOf(picture);
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            double left = i * (areaW - Overlap), top = j * (areaH - Overlap);  // of the map, in points
            double ox = Margin - left, oy = Margin + TitleBand - top;
            cairo_save(cr);
            cairo_rectangle(cr, Margin, Margin + TitleBand, areaW, areaH);
            cairo_clip(cr);
            cairo_save(cr);
            cairo_translate(cr, ox, oy);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, tiles, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, picture.width, picture.height);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_translate(cr, ox, oy);
            hexNumbers(cr, map, scale);
            cairo_restore(cr);
            // where this page's picture continues on the next ones
            double right = std::min(mapW - left, areaW), bottom = std::min(mapH - top, areaH);
            if (i + 1 < across)
                for (double y : {Margin + TitleBand, Margin + TitleBand + bottom})
                    alignmentMark(cr, Margin + areaW - Overlap, y);
            if (j + 1 < down)
                for (double x : {Margin, Margin + right}) alignmentMark(cr, x, Margin + TitleBand + areaH - Overlap);
            cairo_set_source_rgb(cr, 0, 0, 0);
            const std::string where = "page " + std::to_string(j * across + i + 1) + " of " +
                                      std::to_string(across * down + 1) + ": row " + std::to_string(j + 1) +
                                      ", column " + std::to_string(i + 1);
            text(cr, Margin, Margin + 12, 14, o.title.empty() ? std::string("Map") : o.title, true);
            text(cr, o.pageWidth - Margin - 150, Margin + 12, 8, where);
            cairo_show_page(cr);
        }
    legendPage(cr, o, scale);
    cairo_surface_destroy(tiles);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_status_t status = cairo_surface_status(pdf);
    cairo_surface_destroy(pdf);
    if (status != CAIRO_STATUS_SUCCESS) throw ToolError(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
    return across * down + 1;
}
