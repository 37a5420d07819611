// The four digits that name a hex on the panel's read-out and on printed
// maps: column and row, two digits each ("0312").
#pragma once

#include <cstdint>
#include <string>

std::string originLabel(std::int16_t column, std::int16_t row);
