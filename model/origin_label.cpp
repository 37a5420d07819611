/*
 * Pads column and row to two digits each, so column 3, row 12 gives "0312".
 */
#include "model/origin_label.h"

#include <cstdio>

std::string originLabel(std::int16_t column, std::int16_t row) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", column, row);
    return text;
}
