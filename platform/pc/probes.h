// Device and file probes, answering with the program's truth values (-1 / 0),
// and the name matching that lets DOS-era upper-case copies of files be found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::int16_t vgaPresent();

// The name to open for a file the program asks for in lower case: the name
// itself when it exists, else an entry of the same folder that differs only in
// letter case, else (for reading, when the installed editor set one) the same
// file in the fallback data folder, else the name unchanged.
enum class NameUse { Read, Write };
std::string resolveFileName(std::string_view name, NameUse use = NameUse::Read);

// -1 when the name leads (through links) to a regular file that can be opened
// for reading, else 0: a folder, pipe or device is not a file here.
// Names are cut at the first 0 byte and to 79 bytes. Never creates anything.
// A Write probe looks only where a write would go, never in the fallback.
std::int16_t fileExists(std::string_view name, NameUse use = NameUse::Read);

// The folder whose files are read when the current folder lacks them; empty
// turns the fallback off (the build tree's programs and scripts never set it).
void setFallbackDataFolder(const std::string& folder);
const std::string& fallbackDataFolder();
