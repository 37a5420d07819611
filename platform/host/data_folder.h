// The installed editor's own data files: when the folder the user starts it in
// holds no files.lst, the data files installed beside the program serve (set as
// the probes' fallback data folder), while maps and manames.dat stay in the
// user's folder.
#pragma once

#include <optional>
#include <string>

// For a program at exePath (e.g. /usr/local/bin/kelvane): its installed data
// folder (../share/kelvane) when that holds files.lst and the current folder
// does not; nothing otherwise.
std::optional<std::string> installedDataFolder(const std::string& exePath);
