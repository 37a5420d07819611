// Every piece of the artwork, each made by its own file. All positions are the
// program's fixed screen places; every picture is drawn where it will be put.
#pragma once

#include <vector>

#include "tools/art/data_file.h"

namespace art {

// panels.cpp: mmenu.ary with edit.but, omenu.ary with other.but
std::vector<DataFile> makeEditPanelFiles();
std::vector<DataFile> makeOptionsPanelFiles();
// boxes.cpp: the seven .box pictures, ebutton.ary and the box button tables
std::vector<DataFile> makeBoxFiles();
// browser.cpp: diskbox.ary, lsbuts.ary, disk.but
std::vector<DataFile> makeBrowserFiles();
// frame.cpp: smallend.ary, largeend.ary
std::vector<DataFile> makeFrameFiles();
// plaques.cpp: mapplaq1.box, mapplaq2.box
std::vector<DataFile> makePlaqueFiles();
// title.cpp: kvmatitl.gra
DataFile makeTitleFile();

}  // namespace art
