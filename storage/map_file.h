// Map files "map" + N + ".dat": width, height and size code, then one cell code
// per line in row order, every line ending in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/map_image.h"
#include "model/map_model.h"

enum class MapFileResult { Ok, Missing, Damaged, DiskFull, NotWritable, IndexFailed, IndexIsLink, Busy };

std::string mapFileName(std::int16_t n);
// The number of a file named like a map ("map" + digits without a leading zero
// + ".dat", any letter case), or 0.
std::int16_t mapNumberOf(const std::string& name);
std::int16_t mapFileExists(std::int16_t n);

// The text of a map file for the given map (exactly what the writer produces).
std::string formatMapFile(std::int16_t width, std::int16_t height, std::int16_t sizeCode, const HexMap& map);
std::string formatMapFile(const MapImage& map);

// False when the text is not a whole, sound map of one of the four sizes; the
// image is then unchanged and `fault` (when given) says why in a few words.
bool parseMapFile(const std::vector<std::uint8_t>& text, MapImage& image, std::string* fault = nullptr);

// Writes map n's file completely beside the old one and only then replaces it;
// then writes record n of the index with the description. Nothing is written
// when the index is a symbolic link.
MapFileResult writeMap(std::int16_t n, const MapImage& map, const std::string& description);
// Reads map n's whole file and its record (zero bytes read as blanks); on any
// failure the map and description given are unchanged.
MapFileResult readMap(std::int16_t n, MapImage& map, std::string& description);

// The editor's save and load: the editing state's map and description.
MapFileResult saveMap(std::int16_t n);
MapFileResult loadMap(std::int16_t n);

// The user's words for a failure, in the font's characters.
std::string mapFileMessage(MapFileResult result);
