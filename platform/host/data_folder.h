// The installed editor's own data files: when the folder the user starts it in
// holds no files.lst, the data files installed beside the program serve (set as
// the probes' fallback data folder), while maps and manames.dat stay in the
// user's folder.
#pragma once

#include <optional>
#include <string>

// For an installed program at exePath: the data folder installed with it, which
// holds files.lst. Every installed program finds it the same way, wherever it
// lies under the prefix: ../share/kelvane from bin/ (kelvane, kvtool),
// ../../share/kelvane from libexec/kelvane/ (kvtool-print). Nothing when there
// is none, as for a program in a build tree.
std::optional<std::string> installedShareFolder(const std::string& exePath);

// For a program at exePath (e.g. /usr/local/bin/kelvane): its installed data
// folder (installedShareFolder) when the current folder holds no files.lst;
// nothing otherwise.
std::optional<std::string> installedDataFolder(const std::string& exePath);
