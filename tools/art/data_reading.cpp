/*
 * Reads and writes whole files for the tool, turning each failure into a ToolError with a one-line
 * message. It also unpacks what the generated files hold: the data after a resource header, the
 * 256 colours of a palette text file, and a canvas paired with its palette for PNG output.
 */
#include "tools/art/data_reading.h"

#include <cctype>

#include "kit/resource_file.h"
#include "platform/host/file_system.h"
#include "tools/tool_error.h"

namespace art {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    FileRead read = readPath(path);
    if (!read.ok()) throw ToolError("cannot read " + path + ": " + readFailureText(read.status));
    return std::move(read.bytes);
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteResult written = replaceWholeFile(path, bytes);
    if (!written.ok()) throw ToolError("cannot write " + path + ": " + writeFailureText(written));
}

std::vector<std::uint8_t> resourceData(const std::vector<std::uint8_t>& file, const std::string& name) {
    auto header = parseResourceHeader(file);
    // This rejects a missing header or a declared length longer than the file, so the copy below
    // stays inside the file.
    if (!header || file.size() < ResourceHeaderBytes + static_cast<std::size_t>(header->length))
        throw ToolError(name + " is shorter than its header says");
    return {file.begin() + ResourceHeaderBytes, file.begin() + ResourceHeaderBytes + header->length};
}

Palette readPaletteFile(const std::string& path) {
    auto bytes = readBytes(path);
    Palette palette{};
    std::size_t i = 0;
    for (int entry = 0; entry < 256; ++entry) {
        while (i < bytes.size() && (std::isspace(bytes[i]) || bytes[i] == ',')) ++i;
        if (i >= bytes.size()) throw ToolError(path + " holds fewer than 256 colours");
        bool negative = bytes[i] == '-';
        if (negative) ++i;
        long value = 0;
        std::size_t start = i;
        while (i < bytes.size() && std::isdigit(bytes[i])) value = value * 10 + (bytes[i++] - '0');
        if (i == start) throw ToolError(path + ": colour " + std::to_string(entry) + " is not a number");
        // The digits are consumed before skipping, so parsing continues cleanly at the next entry.
        if (negative) continue;  // -1: the entry keeps the adapter's colour; black here
        // Each number packs r + 256 g + 65536 b, so 66051 gives r 3, g 2, b 1. Since b takes every
        // bit above 16, too large a value fails the check below.
        int r = static_cast<int>(value & 0xFF), g = static_cast<int>((value >> 8) & 0xFF),
            b = static_cast<int>(value >> 16);
        if (r > 63 || g > 63 || b > 63)
            throw ToolError(path + ": colour " + std::to_string(entry) + " has a component above 63");
        palette[entry] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
    return palette;
}

IndexedPicture indexedPicture(const Canvas& canvas, const Palette& palette) {
    IndexedPicture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.pixels = canvas.pixels;
    for (int i = 0; i < 256; ++i) {
        // These are widened the same way matchColours widens them, so a picture written here
        // matches its palette when read back.
        picture.palette[i * 3] = widenComponent(palette[i].r);
        picture.palette[i * 3 + 1] = widenComponent(palette[i].g);
        picture.palette[i * 3 + 2] = widenComponent(palette[i].b);
    }
    return picture;
}

}  // namespace art
