/*
 * Lays out button rectangles as four runs of little-endian words: all left edges, then all tops,
 * rights and bottoms, each in the given order.
 */
#include "tools/art/button_table.h"

#include "platform/host/little_endian.h"

namespace art {

std::vector<std::uint8_t> buttonTableData(const std::vector<Rect>& buttons) {
    std::vector<std::uint8_t> data;
    for (const Rect& b : buttons) appendWordLE(data, b.x0);
    for (const Rect& b : buttons) appendWordLE(data, b.y0);
    for (const Rect& b : buttons) appendWordLE(data, b.x1);
    for (const Rect& b : buttons) appendWordLE(data, b.y1);
    return data;
}

}  // namespace art
