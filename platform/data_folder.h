// The installed editor's own data files: when the folder the user starts it in
// holds no files.lst, the data files installed beside the program serve, while
// maps and manames.dat stay in the user's folder.
#pragma once

#include <optional>
#include <string>

// The folder whose files are read when the current folder lacks them; empty
// turns the fallback off (the build tree's programs and scripts never set it).
void setFallbackDataFolder(const std::string& folder);
const std::string& fallbackDataFolder();

// For a program at exePath (e.g. /usr/local/bin/kelvane): its installed data
// folder (../share/kelvane) when that holds files.lst and the current folder
// does not; nothing otherwise.
std::optional<std::string> installedDataFolder(const std::string& exePath);
