#include "tools/maps/tiled_import.h"

#include <filesystem>
#include <system_error>

#include "platform/host/files.h"
#include "tools/tool_error.h"

namespace fs = std::filesystem;

namespace {

// True when `inner` is `folder` or lies below it; both already canonical.
bool isWithin(const fs::path& inner, const fs::path& folder) {
    auto f = folder.begin(), i = inner.begin();
    for (; f != folder.end(); ++f, ++i)
        if (i == inner.end() || *i != *f) return false;
    return true;
}

}  // namespace

std::string readTiledText(const std::string& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) throw ToolError("File not found");
    if (fs::is_directory(status)) throw ToolError("is a folder, not a file");
    if (!fs::is_regular_file(status)) throw ToolError("is not a regular file");
    auto size = fs::file_size(path, ec);
    if (!ec && size > MaxTiledFileBytes)
        throw ToolError("the file is " + std::to_string(size) + " bytes, larger than any Tiled map of ours (" +
                         std::to_string(MaxTiledFileBytes) + ")");
    auto bytes = readWholeFile(path, MaxTiledFileBytes);
    if (!bytes) throw ToolError("cannot be read");
    return std::string(bytes->begin(), bytes->end());
}

TiledMap importTiledFile(const std::string& path, TiledFormat format) {
    std::string text = readTiledText(path);
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    auto readTileset = [folder](const std::string& source) -> std::string {
        std::error_code ec;
        fs::path base = fs::canonical(folder, ec);
        fs::path wanted = fs::weakly_canonical(folder / source, ec);
        if (fs::path(source).is_absolute() || ec || !isWithin(wanted, base))
            throw ToolError("tileset \"" + source +
                             "\" lies outside the map's folder: kvtool reads tilesets only beside the map or below it");
        try {
            return readTiledText(wanted.string());
        } catch (const ToolError& e) {
            throw ToolError("tileset \"" + source + "\": " + e.what());
        }
    };
    return readTiledMap(text, format, readTileset);
}
