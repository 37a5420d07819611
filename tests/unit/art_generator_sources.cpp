// The artwork generator lives in the companion tool. Its sources are compiled
// into the unit tests too, so that the tests check the generator as it is now
// rather than whatever kvtool binary was last built. (The tool's own backend
// stays out: the tests link the script backend.)
#include "tools/art/canvas.cpp"
#include "tools/art/palette.cpp"
#include "tools/art/glyphs.cpp"
#include "tools/art/tiles.cpp"
#include "tools/art/widgets.cpp"
#include "tools/art/button_table.cpp"
#include "tools/art/panels.cpp"
#include "tools/art/boxes.cpp"
#include "tools/art/browser.cpp"
#include "tools/art/frame.cpp"
#include "tools/art/plaques.cpp"
#include "tools/art/title.cpp"
#include "tools/art/catalogue.cpp"
#include "tools/art/data_reading.cpp"
#include "tools/art/picture_convert.cpp"
