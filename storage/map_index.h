// The description index manames.dat: headerless 24-byte records, record N
// describing map N. It stays open for the whole run.
#pragma once

#include <cstdint>
#include <string>

constexpr int IndexRecordBytes = 24;
constexpr const char* IndexFileName = "manames.dat";

// Opens the index for reading and writing, creating it empty when missing.
// Returns false (and keeps running) when it can be neither opened nor created,
// and when the name is a symbolic link, which is never followed.
bool openIndex();
void closeIndex();
// True when the last openIndex found a symbolic link at the index's name.
bool indexIsLink();
bool indexWritable();
// True when record n holds nothing but blanks and zero bytes, or lies past the end.
bool indexRecordBlank(std::int16_t n);

// The file length divided by 24, halves to even.
std::int16_t countMaps();
std::int16_t countMapsForLength(long long length);

// The 24 bytes of record n; bytes past the end of the file read as 0.
std::string readIndexRecord(std::int16_t n);

// Writes record n; a record past the end extends the file, and records skipped
// over are filled with blanks. Returns false when the write failed.
bool writeIndexRecord(std::int16_t n, const std::string& description);
