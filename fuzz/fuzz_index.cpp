// The description index on any file: counting, reading and writing records.
#include "memory_folder.h"
#include "storage/map_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterMemoryFolder();
    // The first two bytes pick a record and the rest becomes the index file.
    if (size < 2) return 0;
    // The two bytes are read low byte first, modulo 400: 0x10, 0x02 gives 528 % 400 = 128.
    auto record = static_cast<std::int16_t>((data[0] | (data[1] << 8)) % 400);
    putFuzzFile(IndexFileName, data + 2, size - 2);
    if (!openIndex()) return 0;
    std::int16_t count = countMaps();
    // Reads record 1, the last counted record, the one past it and the picked one.
    for (std::int16_t n : {std::int16_t{1}, count, static_cast<std::int16_t>(count + 1), record}) readIndexRecord(n);
    writeIndexRecord(record, "FUZZED DESCRIPTION");
    // The maps are counted again after the write to test the changed file.
    countMaps();
    closeIndex();
    return 0;
}
