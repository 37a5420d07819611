// The description entry box: a 24-cell field in overwrite mode, edited with the
// keyboard and the mouse, with accept and cancel.
#pragma once

#include <cstdint>
#include <string>

// Cell 1..24 under a click on the field, else pos is left as it is.
void pickFieldColumn(std::int16_t& pos, std::int16_t x, std::int16_t y);

// On accept the text becomes the field's 24 characters; on cancel it is left.
void editDescription(std::string& text);
