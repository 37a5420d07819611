// A picture being drawn: a rectangle of palette indexes with the few drawing
// operations the artwork needs, and its conversion to and from an ImageBlock.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace art {

struct Canvas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, std::uint8_t fill = 0);

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const { return contains(x, y) ? pixels[index(x, y)] : 0; }
    // Drawing outside the canvas is clipped away.
    void set(int x, int y, std::uint8_t colour) {
        if (contains(x, y)) pixels[index(x, y)] = colour;
    }

    // Rectangles are given by their corners, both included.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t colour);
    void outline(int x0, int y0, int x1, int y1, std::uint8_t colour);
    void hline(int x0, int x1, int y, std::uint8_t colour) { fill(x0, y, x1, y, colour); }
    void vline(int x, int y0, int y1, std::uint8_t colour) { fill(x, y0, x, y1, colour); }
    void line(int x0, int y0, int x1, int y1, std::uint8_t colour);
    // Light edge top and left, dark edge bottom and right, one pixel each.
    void bevel(int x0, int y0, int x1, int y1, std::uint8_t light, std::uint8_t dark);

    // Copies another canvas with its top-left corner at (x, y).
    void blit(const Canvas& from, int x, int y);
    // The same, leaving the pixels under `transparent` pixels of `from` as they are.
    void blitKeyed(const Canvas& from, int x, int y, std::uint8_t transparent);
    // Every pixel of the canvas repeated scale x scale times.
    Canvas scaled(int scale) const;
    Canvas crop(int x, int y, int w, int h) const;

    // The ImageBlock bytes: width x 8, height, then the rows.
    std::vector<std::uint8_t> imageBlock() const;
    // The picture of an ImageBlock; empty when the bytes do not hold a whole one.
    static Canvas fromImageBlock(std::span<const std::uint8_t> block);

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

}  // namespace art
