/*
 * Reads a Tiled map file and hands its text to readTiledMap with a tileset reader bound to the
 * map's folder. readTiledText turns each read status into a ToolError that does not name the file.
 * The reader lambda resolves each tileset source against the map's folder and refuses any that
 * resolves outside it.
 */
#include "tools/maps/tiled_import.h"

#include "platform/host/file_system.h"
#include "tools/tool_error.h"

namespace {

// True when `inner` is `folder` or lies below it; both resolved from the root.
bool isWithin(const std::string& inner, const std::string& folder) {
    // A plain prefix test is not enough: folder "/maps" is a prefix of "/mapsx/t.tsx", which fails
    // below because the next byte is 'x', not '/'.
    if (inner.compare(0, folder.size(), folder) != 0) return false;
    return inner.size() == folder.size() || folder.back() == '/' || inner[folder.size()] == '/';
}

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::vector<std::uint8_t> readTiledText(const std::string& path) {
    FileRead read = readPath(path, MaxTiledFileBytes);
    switch (read.status) {
        case ReadStatus::Ok: return std::move(read.bytes);
        case ReadStatus::Missing: throw ToolError("File not found");
        case ReadStatus::NotRegular:
            throw ToolError(isFolder(path) ? "is a folder, not a file" : "is not a regular file");
        case ReadStatus::TooLarge:
            throw ToolError("the file is " + std::to_string(read.size) + " bytes, larger than any Tiled map of ours (" +
                            std::to_string(MaxTiledFileBytes) + ")");
        case ReadStatus::Unreadable:
        // Both fall through to the generic message after the switch.
        case ReadStatus::Link: break;
    }
    throw ToolError("cannot be read");
}

TiledMap importTiledFile(const std::string& path, TiledFormat format) {
    std::vector<std::uint8_t> text = readTiledText(path);
    std::string folder = folderOf(path);
    auto readTileset = [&folder](const std::string& source) -> std::vector<std::uint8_t> {
        // Every link and ".." resolved, the tileset must still lie in the
        // map's folder or below it.
        std::string base = resolvedPath(folder);
        // Empty and absolute sources leave wanted empty and are refused below; an empty base
        // refuses every source.
        std::string wanted = source.empty() || source.front() == '/' ? "" : resolvedPath(joinPath(folder, source));
        if (base.empty() || wanted.empty() || !isWithin(wanted, base))
            throw ToolError("tileset \"" + source +
                            "\" lies outside the map's folder: kvtool reads tilesets only beside the map or below it");
        try {
            return readTiledText(wanted);
        } catch (const ToolError& e) {
            // The inner message does not name the file, so the tileset's source is added here.
            throw ToolError("tileset \"" + source + "\": " + e.what());
        }
    };
    // textOf only views the bytes, so text must stay alive through this call.
    return readTiledMap(textOf(text), format, readTileset);
}
