// The map browser: the one dialog through which maps are loaded and saved,
// listing the descriptions of the index twelve at a time.
#pragma once

#include <cstdint>
#include <string>

enum class BrowserMode : std::int16_t { Save = 0, Load = -1 };

void runMapBrowser(BrowserMode mode);
void drawBrowserFrame(BrowserMode mode);
void drawMapList(std::int16_t top);
// Row 1..12 under a click in the list area, else row is left as it is.
void pickListRow(std::int16_t& row, std::int16_t x, std::int16_t y);
std::int16_t confirmOverwrite();
// Box 6 with up to 48 characters on two lines; waits for a press.
void showMessage(const std::string& text);
