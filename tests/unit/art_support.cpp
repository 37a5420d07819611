/*
 * Sets up the emulated PC for the artwork tests and measures palette colours. loadStartupResources
 * loads the start-up files through the program's loader from the data folder; the colour helpers
 * read pc.palette and so reflect the palette loaded at the time.
 */
#include "art_support.h"

#include <cmath>
#include <stdlib.h>

#include "kit/resource_file.h"
#include "platform/pc/mouse.h"

namespace art_test {

void loadStartupResources() {
    resetPc();
    setGraphicsMode();
    createBuffers();
    // The same files in the same order as at start-up, from the data folder.
    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(std::string(KV_SOURCE_DIR) + "/data");
    try {
        loadResources();
    } catch (...) {
        std::filesystem::current_path(saved);
        throw;
    }
    std::filesystem::current_path(saved);
}

std::vector<std::int16_t> loadPicture(const std::string& name, std::size_t words) {
    // Zero-filled first, so any words the file does not supply stay 0.
    std::vector<std::int16_t> buffer(words, 0);
    loadResource(dataPath(name), buffer);
    return buffer;
}

double colourDistance(int a, int b) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        // Each palette entry is three values, red, green and blue.
        double d = pc.palette[a * 3 + k] - pc.palette[b * 3 + k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

double brightness(int index) {
    // Standard luma weights: an entry of (63,63,63) gives 63, black gives 0.
    return 0.299 * pc.palette[index * 3] + 0.587 * pc.palette[index * 3 + 1] + 0.114 * pc.palette[index * 3 + 2];
}

}  // namespace art_test
