// Changes to a maps folder made the editor's way: the map file and its record
// in manames.dat are written by the editor's own storage code, so the editor
// lists the result at once.
#pragma once

#include <cstdint>
#include <string>

#include "storage/map_file.h"

// A description as the editor's entry would take it: letters made capitals;
// a ToolError when it is longer than 24 characters or holds a character the
// editor's font has no glyph for.
std::string editorDescription(const std::string& text);

// Writes the map into the folder as map `number` (0: the next after the last
// record) with its record. Refuses to replace an existing map unless `force`.
// Returns the number used.
std::int16_t addMapToFolder(const std::string& dir, const MapImage& map, const std::string& description,
                            std::int16_t number, bool force);

// Sets the description of map `number`, which must have a record or a file.
void renameMapInFolder(const std::string& dir, std::int16_t number, const std::string& description);
