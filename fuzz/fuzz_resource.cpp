// The resource loader on any file, into every buffer size of the catalogue, and
// the pictures drawn from what it loaded.
#include <array>
#include <vector>

#include "memory_folder.h"
#include "kit/G13UTIL.h"
#include "kit/resource_file.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterMemoryFolder();
    if (size < 1) return 0;
    // the buffer sizes of every kind of file the program reads
    static const std::array<std::size_t, 13> words = {102, 2802, 7420, 402, 4002, 880, 20, 8, 36, 48, 35, 3202, 5362};
    std::size_t bufferWords = words[data[0] % words.size()];
    putFuzzFile("fuzzed.ary", data + 1, size - 1);
    resetPc();
    pc.graphicsMode = true;
    std::vector<std::int16_t> buffer(bufferWords, 0);
    try {
        loadResource("fuzzed.ary", buffer);
        putBlock(data[0] % 320, 0, buffer);
        overlayBlock(buffer, 0, 180, static_cast<OverlayMode>(data[0] & 1));
    } catch (const ProgramError&) {
    }
    try {
        loadScreenPicture("fuzzed.ary");
    } catch (const ProgramError&) {
    }
    return 0;
}
