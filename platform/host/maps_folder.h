// Where the window program keeps the user's maps. From a terminal it works in
// the current folder, as the classic editor does, unless KELVANE_MAPS names another; started
// from the desktop menu (whose entry sets KELVANE_START=menu) it uses
// ~/kelvane-maps, never the bare home folder it is started in.
#pragma once

#include <optional>
#include <string>

constexpr const char* MapsFolderVariable = "KELVANE_MAPS";
constexpr const char* StartVariable = "KELVANE_START";
constexpr const char* MenuMapsFolder = "kelvane-maps";

// The folder to move to, from the values of KELVANE_MAPS, KELVANE_START and
// HOME (each may be null); nothing means "stay in the current folder".
std::optional<std::string> chosenMapsFolder(const char* maps, const char* start, const char* home);

// Creates the folder when missing and makes it the current one; on failure
// returns the reason.
std::optional<std::string> enterMapsFolder(const std::string& folder);
