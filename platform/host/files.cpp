/*
 * Resolves the asked-for name with resolveFileName and reads it through readPath; readWholeFile
 * drops the failure's status and keeps only the bytes.
 */
#include "platform/host/files.h"

#include "platform/pc/probes.h"

FileRead readFile(std::string_view name, std::size_t limit) { return readPath(resolveFileName(name), limit); }

std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name, std::size_t limit) {
    FileRead read = readFile(name, limit);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}
