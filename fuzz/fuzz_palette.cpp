// The palette text on any bytes.
#include "memory_folder.h"
#include "kit/resource_file.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterMemoryFolder();
    putFuzzFile("kvmashp1.dat", data, size);
    // The state is reset so each input starts fresh.
    resetPc();
    try {
        loadPalette("kvmashp1.dat");
    } catch (const ProgramError&) {
    }
    return 0;
}
