// Brushes and symmetry: the hexes one paint lands on. A brush of radius 0, 1
// or 2 covers 1, 7 or 19 hexes around the one under the pointer; a symmetry
// mode adds each hex's partners on the map.
//
// The partners on a W x H map (W is always even):
// - half turn about the map's middle: (W + 1 - column, H + 1 - row), exact on
//   every size because the turn swaps column parity and the half-hex shift with it;
// - left to right: about the centres of column W / 2, so (W - column, row):
//   a mirror between two columns would meet columns of the other parity half
//   a hex off, so the line runs through hexes instead (column W has no partner);
// - top to bottom: about the row line through the middle of the odd columns,
//   (column, H + 1 - row) in odd columns and (column, H - row) in the even
//   ones, which sit half a hex lower (row H of an even column has no partner);
// - all four quarters: the hex, its two mirror images and the image of both.
// A partner outside the map is skipped.
#pragma once

#include <string>
#include <vector>

#include "model/hex_geometry.h"

enum class Symmetry { Off, HalfTurn, LeftRight, TopBottom, Quarters };

constexpr int BrushRadiusLargest = 2;
constexpr int brushHexCount(int radius) { return 1 + 3 * radius * (radius + 1); }

// M's order: off, half turn, left to right, top to bottom, quarters, off.
Symmetry nextSymmetry(Symmetry mode);
// "half turn", "mirror left-right", ...; empty for Off.
std::string symmetryName(Symmetry mode);

bool insideMap(HexCell cell, int width, int height);
// The hexes of a brush around centre that lie inside the map.
std::vector<HexCell> brushCells(HexCell centre, int radius, int width, int height);
// The cell and its partners inside the map, each once, the cell first.
std::vector<HexCell> withPartners(HexCell cell, Symmetry mode, int width, int height);
// Everything one paint at centre lands on: the brush and every partner of it.
std::vector<HexCell> paintTargets(HexCell centre, int radius, Symmetry mode, int width, int height);
