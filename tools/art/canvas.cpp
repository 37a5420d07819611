/*
 * Keeps an indexed picture as a row-major byte array and draws into it: rectangles, lines, bevels,
 * copies of other canvases with or without a transparent index, whole-number enlargement and
 * cropping. imageBlock and fromImageBlock turn a canvas into a four-byte header plus pixel bytes
 * and back.
 */
#include "tools/art/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host/little_endian.h"

namespace art {

Canvas::Canvas(int w, int h, std::uint8_t fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

// Corners may come in either order and are inclusive; a rectangle wholly off the canvas leaves x0
// > x1 or y0 > y1 after clamping, so nothing is drawn.
void Canvas::fill(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) pixels[index(x, y)] = colour;
}

void Canvas::outline(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    hline(x0, x1, y0, colour);
    hline(x0, x1, y1, colour);
    vline(x0, y0, y1, colour);
    vline(x1, y0, y1, colour);
}

// err balances the x and y distances covered; for (0,0) to (2,1) it starts at 1 and the pixels set
// are (0,0), (1,1) and (2,1), the end point included.
void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::bevel(int x0, int y0, int x1, int y1, std::uint8_t light, std::uint8_t dark) {
    hline(x0, x1, y0, light);
    vline(x0, y0, y1, light);
    // The dark edges start one pixel in, so the top-right and bottom-left corners stay light.
    hline(x0 + 1, x1, y1, dark);
    vline(x1, y0 + 1, y1, dark);
}

void Canvas::blit(const Canvas& from, int x, int y) {
    for (int row = 0; row < from.height; ++row)
        for (int col = 0; col < from.width; ++col) set(x + col, y + row, from.at(col, row));
}

void Canvas::blitKeyed(const Canvas& from, int x, int y, std::uint8_t transparent) {
    for (int row = 0; row < from.height; ++row)
        for (int col = 0; col < from.width; ++col) {
            std::uint8_t c = from.at(col, row);
            if (c != transparent) set(x + col, y + row, c);
        }
}

// Each source pixel becomes a scale-by-scale block; at scale 3, output (5,7) reads source (1,2).
Canvas Canvas::scaled(int scale) const {
    Canvas out(width * scale, height * scale);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[out.index(x, y)] = at(x / scale, y / scale);
    return out;
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) out.set(col, row, at(x + col, y + row));
    return out;
}

std::vector<std::uint8_t> Canvas::imageBlock() const {
    std::vector<std::uint8_t> out;
    out.reserve(4 + pixels.size());
    appendWordLE(out, width * 8);
    appendWordLE(out, height);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Canvas Canvas::fromImageBlock(std::span<const std::uint8_t> block) {
    // A short block, a width word of zero or not a multiple of eight, a zero height or too few
    // pixel bytes gives a default Canvas; bytes past the pixels are ignored.
    if (block.size() < 4) return {};
    int widthWord = readWordLE(block.data()), h = readWordLE(block.data() + 2);
    if (widthWord % 8 != 0 || widthWord == 0 || h == 0) return {};
    int w = widthWord / 8;
    if (block.size() < 4 + static_cast<std::size_t>(w) * h) return {};
    Canvas out(w, h);
    std::copy_n(block.begin() + 4, out.pixels.size(), out.pixels.begin());
    return out;
}

}  // namespace art
