// Shared by the artwork tests: where the committed data folder is, scratch
// folders, and the emulated PC set up with every start-up resource loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "kit/resources.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"

namespace art_test {

inline std::string dataPath(const std::string& name) { return std::string(KV_SOURCE_DIR) + "/data/" + name; }

// A fresh empty folder under the system's temporary folder, removed at the end.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-art-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// The emulated PC in graphics mode with the palette and the fifteen start-up
// files loaded by the program's own loader, from the committed data folder.
void loadStartupResources();

// A picture that is loaded when its screen opens, into a buffer of the
// program's size for it.
std::vector<std::int16_t> loadPicture(const std::string& name, std::size_t words);

// How far apart two palette entries look: distance in 6-bit RGB, and the
// difference in brightness (0..63).
double colourDistance(int a, int b);
double brightness(int index);

inline std::vector<std::uint8_t> screenCopy() { return {pc.screen.begin(), pc.screen.end()}; }

}  // namespace art_test
