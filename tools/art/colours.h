// The palette plan: which index does what. The program itself gives eight
// indexes fixed roles (marked "fixed"); everything else is the artwork's choice.
#pragma once

#include <cstdint>

namespace art {

namespace colour {

constexpr std::uint8_t Background = 0;      // fixed: screen, text background, overlay transparency
constexpr std::uint8_t Selected = 2;        // fixed: selected terrain face and the text cursor
constexpr std::uint8_t AccentDark = 3;
constexpr std::uint8_t AccentLight = 4;
constexpr std::uint8_t PipLight = 5;        // level pips on the tiles
constexpr std::uint8_t GridLine = 7;        // the flat top and bottom edges shared by every tile
constexpr std::uint8_t MarkedRow = 13;      // fixed: marked browser row
constexpr std::uint8_t LitArrow = 14;       // fixed: lit browser arrow
constexpr std::uint8_t Text = 15;           // fixed: "Loading Data....."; also our glyph ink
constexpr std::uint8_t BrowserBorder = 42;  // fixed: closes the browser's arrow and row-marker faces
constexpr std::uint8_t TerrainBorder = 60;  // fixed: closes the terrain button faces
constexpr std::uint8_t TerrainFace = 62;    // fixed: an unselected terrain button face

// The neutral grey family of panels and boxes, dark to light (16..31 is the ramp).
constexpr std::uint8_t Ink = 16;
constexpr std::uint8_t Deep = 18;
constexpr std::uint8_t Dark = 20;
constexpr std::uint8_t Shadow = 22;
constexpr std::uint8_t Panel = 24;
constexpr std::uint8_t Face = 26;
constexpr std::uint8_t Light = 28;
constexpr std::uint8_t Bright = 30;

// The title picture's night-blue backdrop, dark to light.
constexpr std::uint8_t Dusk0 = 32;
constexpr int DuskSteps = 8;

// Terrain colours: five roles for every terrain type and level.
enum TerrainRole { Base = 0, Deeper = 1, Lighter = 2, Edge = 3, Extra = 4 };
constexpr int TerrainFirst = 64;
constexpr int TerrainRoles = 5;

constexpr std::uint8_t terrain(int type, int level, TerrainRole role) {
    return static_cast<std::uint8_t>(TerrainFirst + ((type - 1) * 7 + level) * TerrainRoles + role);
}

}  // namespace colour

}  // namespace art
