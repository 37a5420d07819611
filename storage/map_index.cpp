#include "storage/map_index.h"

#include <algorithm>
#include <cstdint>

#include "platform/host/file_system.h"
#include "platform/pc/probes.h"

namespace {

RecordFile indexFile;
bool indexLink = false;

std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

bool openIndex() {
    // Anything but a regular file (a link to /dev/null, a pipe) stays closed, so
    // that a save reports that the description was not written.
    RecordOpen opened = openRecordFile(indexFile, resolveFileName(IndexFileName, NameUse::Write));
    indexLink = opened == RecordOpen::Link;
    return opened == RecordOpen::ReadWrite || opened == RecordOpen::ReadOnly;
}

bool indexIsLink() { return indexLink; }

bool indexWritable() { return indexFile.open && indexFile.writable; }

bool indexRecordBlank(std::int16_t n) {
    for (char c : readIndexRecord(n))
        if (c != ' ' && c != '\0') return false;
    return true;
}

void closeIndex() { closeRecordFile(indexFile); }

std::int16_t countMapsForLength(long long length) {
    long long q = length / IndexRecordBytes, r = length % IndexRecordBytes;
    if (r * 2 > IndexRecordBytes || (r * 2 == IndexRecordBytes && (q & 1))) ++q;
    return static_cast<std::int16_t>(std::min<long long>(q, 32767));
}

std::int16_t countMaps() { return countMapsForLength(recordFileLength(indexFile)); }

std::string readIndexRecord(std::int16_t n) {
    std::string record(IndexRecordBytes, '\0');
    if (!indexFile.open || n < 1) return record;
    long long offset = static_cast<long long>(n - 1) * IndexRecordBytes;
    readRecordBytes(indexFile, offset, {reinterpret_cast<std::uint8_t*>(record.data()), record.size()});
    return record;
}

bool writeIndexRecord(std::int16_t n, const std::string& description) {
    if (!indexFile.open || n < 1) return false;
    long long offset = static_cast<long long>(n - 1) * IndexRecordBytes;
    long long length = recordFileLength(indexFile);
    std::string record = description;
    record.resize(IndexRecordBytes, ' ');
    // Records skipped over are blanks, so they list as blank rows. A length that
    // is not a multiple of 24 is first filled up to the next whole record.
    if (length < offset) {
        record.insert(0, static_cast<std::size_t>(offset - length), ' ');
        offset = length;
    }
    return writeRecordBytes(indexFile, offset, bytesOf(record));
}
