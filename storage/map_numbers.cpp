/*
 * Chooses numbers for new maps and gives map files that have no index record a "RECOVERED MAP N"
 * record. A number counts as taken when its map file exists or anything already holds its file
 * name. countMaps, the index's record count, separates the numbers in use from those beyond.
 * recoverOrphanMaps writes through writeIndexRecord, so once it has run, countMaps and
 * nextNewMapNumber land past every map it recovered.
 */
#include "storage/map_numbers.h"

#include <algorithm>

#include "platform/host/file_system.h"
#include "platform/pc/probes.h"
#include "storage/map_file.h"
#include "storage/map_index.h"

std::string recoveredDescription(std::int16_t n) { return "RECOVERED MAP " + std::to_string(n); }

std::vector<std::int16_t> recoverOrphanMaps() {
    std::vector<std::int16_t> orphans;
    if (!indexWritable()) return orphans;
    std::int16_t count = countMaps();
    for (const std::string& name : folderEntries("."))
        if (std::int16_t n = mapNumberOf(name); n > count && mapFileExists(n)) orphans.push_back(n);
    std::sort(orphans.begin(), orphans.end());
    // Duplicate numbers would otherwise be written and reported twice.
    orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
    std::vector<std::int16_t> recovered;
    for (std::int16_t n : orphans) {
        std::string text = recoveredDescription(n);
        text.resize(IndexRecordBytes, ' ');
        // The first failed write ends the loop, so the orphans after it get no record and are not
        // returned.
        if (!writeIndexRecord(n, text)) break;
        recovered.push_back(n);
    }
    return recovered;
}

bool mapNameFree(std::int16_t n) {
    return !mapFileExists(n) && !nameTaken(resolveFileName(mapFileName(n), NameUse::Write));
}

std::int16_t nextNewMapNumber() {
    for (int n = countMaps() + 1; n <= 32767; ++n)
        if (mapNameFree(static_cast<std::int16_t>(n))) return static_cast<std::int16_t>(n);
    return 0;
}

std::int16_t firstFreeMapNumber() {
    std::int16_t count = countMaps();
    for (int n = 1; n <= 32767; ++n) {
        auto k = static_cast<std::int16_t>(n);
        if ((n > count || indexRecordBlank(k)) && mapNameFree(k)) return k;
    }
    return 0;
}
