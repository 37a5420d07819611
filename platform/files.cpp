/*
 * Reads a whole file, found by resolveFileName, into bytes. It refuses folders and anything over
 * the limit.
 */
#include "platform/files.h"

#include <fstream>
#include <sys/stat.h>

#include "platform/probes.h"

std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name, std::size_t limit) {
    std::string path = resolveFileName(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    // Only a regular file's size is known before reading. Other kinds are held to the limit by the
    // running total in the loop below.
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > limit) return std::nullopt;  // a device or pipe without end
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}
