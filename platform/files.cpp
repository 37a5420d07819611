#include "platform/files.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "platform/probes.h"

std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name) {
    std::string path = resolveFileName(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}
