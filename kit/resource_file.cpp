/*
 * Builds and reads resource files and loads palettes. Every loader goes through readDataFile,
 * which turns a failed read into a ProgramError naming the file. readResource then splits off the
 * header and trims the data to the length the header states. Callers copy that data into a word
 * buffer or onto the screen.
 */
#include "kit/resource_file.h"

#include <algorithm>
#include <string>

#include "kit/number_reader.h"
#include "platform/host/files.h"
#include "platform/host/little_endian.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

std::optional<ResourceHeader> parseResourceHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < ResourceHeaderBytes) return std::nullopt;
    ResourceHeader h;
    h.signature = bytes[0];
    // The header words are little-endian: bytes 1–2 hold the segment, 3–4 the offset and 5–6 the
    // length.
    h.segment = readWordLE(&bytes[1]);
    h.offset = readWordLE(&bytes[3]);
    h.length = readWordLE(&bytes[5]);
    return h;
}

std::vector<std::uint8_t> makeResourceFile(std::span<const std::uint8_t> data, std::uint16_t segment,
                                           std::uint16_t offset) {
    // The first byte is the signature 0xFD, so a file made for 10 data bytes is 17 bytes long.
    std::vector<std::uint8_t> file{0xFD};
    appendWordLE(file, segment);
    appendWordLE(file, offset);
    appendWordLE(file, static_cast<int>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

namespace {

// The file's bytes; a file the program cannot take ends it with the platform's
// file error, or with "File too large" for one over the reading limit.
std::vector<std::uint8_t> readDataFile(std::string_view name) {
    FileRead read = readFile(name);
    if (read.status == ReadStatus::TooLarge)
        throw ProgramError("File too large", std::string(name) + " is " + readFailureText(read.status));
    if (!read.ok()) throw ProgramError("File not found", std::string(name));
    return std::move(read.bytes);
}

// The file's header and data, checked to be complete.
std::pair<ResourceHeader, std::vector<std::uint8_t>> readResource(std::string_view name) {
    auto bytes = readDataFile(name);
    auto header = parseResourceHeader(bytes);
    if (!header || bytes.size() < ResourceHeaderBytes + static_cast<std::size_t>(header->length))
        throw ProgramError("Input past end of file", std::string(name));
    bytes.erase(bytes.begin(), bytes.begin() + ResourceHeaderBytes);
    // Bytes past the stated length are dropped: a 20-byte file with length 10 keeps file bytes
    // 7..16.
    bytes.resize(header->length);
    return {*header, std::move(bytes)};
}

}  // namespace

void loadResource(std::string_view name, WordBuffer buffer) {
    auto [header, data] = readResource(name);
    auto dest = bufferBytes(buffer);
    // Copies bytes rather than words, so an odd length leaves the second byte of the last word as
    // it was.
    std::copy_n(data.begin(), std::min(data.size(), dest.size()), dest.begin());
}

void loadScreenPicture(std::string_view name) {
    auto [header, data] = readResource(name);
    // Only segment A000h is accepted; the header's offset is passed to writeScreen as the starting
    // address.
    if (header.segment != ScreenSegment)
        throw ProgramError("Illegal function call", std::string(name) + " is not aimed at the screen");
    writeScreen(header.offset, data);
}

void loadPalette(std::string_view name) {
    auto text = readDataFile(name);
    NumberReader reader{text};
    // Exactly 256 numbers are read and anything after them is ignored; too few numbers end with
    // "Input past end of file".
    for (int i = 0; i < 256; ++i) {
        std::int32_t packed = 0;
        switch (readNumber(reader, packed)) {
            case NumberRead::Ok:
                try {
                    // Errors from setPaletteEntry keep their wording but get the file name added
                    // to their subject.
                    setPaletteEntry(i, packed);
                } catch (const ProgramError& e) {
                    throw ProgramError(e.words, std::string(name) + ", " + e.subject);
                }
                break;
            case NumberRead::End: throw ProgramError("Input past end of file", std::string(name));
            case NumberRead::Bad: throw ProgramError("Type mismatch", std::string(name));
        }
    }
}
