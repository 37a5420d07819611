// The list of required files on any bytes.
#include "control/program_flow.h"
#include "memory_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterMemoryFolder();
    putFuzzFile("files.lst", data, size);
    checkRequiredFiles();
    return 0;
}
