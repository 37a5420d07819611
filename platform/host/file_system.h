// The file system under the program's file services: what lies at a name,
// whole-file reads and replacement that never leaves a torn file, files of
// fixed-length records. Only regular files (after following links) are data:
// a pipe, device or socket is never opened for blocking I/O.
//
// Everything goes through POSIX calls, or, once useMemoryFiles is called, to a
// folder held in memory (the fuzz targets use it: no disk, no fsync).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- what lies at a name

// True when something, a dangling link included, has this very name.
bool nameTaken(const std::string& path);
// The names in a folder (without "." and ".."); empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// True when a regular file of that name can be opened for reading.
bool regularFileReadable(const std::string& path);

// ---- whole-file reads

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable, Link };

// Whether a read may go through a symbolic link at the name itself.
enum class Links { Follow, Refuse };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::vector<std::uint8_t> bytes;
    bool ok() const { return status == ReadStatus::Ok; }
};

constexpr std::size_t DefaultReadLimit = 16u << 20;

// The file at path, read whole. A file larger than limit bytes is TooLarge and
// is not read; a folder, pipe or device is NotRegular; under Links::Refuse a
// symbolic link at the name is Link and is not followed.
FileRead readPath(const std::string& path, std::size_t limit = DefaultReadLimit, Links links = Links::Follow);

// "not found", "too large" and the like, for a message after the file's name.
std::string readFailureText(ReadStatus status, std::size_t limit = DefaultReadLimit);

// ---- whole-file replacement

enum class WriteStatus { Ok, DiskFull, NotWritable };

struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    int error = 0;  // the system's error number, for a message
    bool ok() const { return status == WriteStatus::Ok; }
};

// Writes the bytes to a fresh file beside path (created exclusively, never
// through a link, its name within the 255-byte limit: see temporaryNameFor), flushes it to the disk and renames it over path, so that
// what path held survives any failure whole; the fresh file is removed on every
// failure. A file marked read-only, a folder and a special file at path are
// refused; a replaced file's permissions carry over.
WriteResult replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
WriteResult replaceWholeFile(const std::string& path, std::string_view text);

// The name of a fresh file beside path: its name, ".new." and six letters and
// digits, the name shortened so that the whole stays within 255 bytes.
std::string temporaryNameFor(const std::string& path);
// True for a name that temporaryNameFor makes: what an interrupted write leaves.
bool isTemporaryName(const std::string& name);

// The failure in words ("No space left on device"), empty for success.
std::string writeFailureText(const WriteResult& result);

// ---- files of fixed-length records, kept open

struct RecordFile {
    int fd = -1;
    std::string memoryName;  // the file's name in the memory folder
    bool open = false;
    bool writable = false;
};

enum class RecordOpen { ReadWrite, ReadOnly, NotRegular, Link, Failed };

// Opens the file for reading and writing, creating it empty when missing; a
// file or folder that refuses writing is opened for reading only. A symbolic
// link at the name is never followed (Link), and anything but a regular file
// is refused without waiting on it.
RecordOpen openRecordFile(RecordFile& file, const std::string& path);
void closeRecordFile(RecordFile& file);
long long recordFileLength(const RecordFile& file);
// Fills bytes from offset on; what lies past the end of the file is left alone.
// Returns the number of bytes read.
std::size_t readRecordBytes(const RecordFile& file, long long offset, std::span<std::uint8_t> bytes);
// Writes the bytes at offset and flushes them to the disk. On failure (a full
// disk) the file is cut back to its length before, and false returned.
bool writeRecordBytes(RecordFile& file, long long offset, std::span<const std::uint8_t> bytes);

// ---- the memory folder

// From now on every file service works on a folder in memory, empty at first.
void useMemoryFiles();
bool usingMemoryFiles();
// Puts a file into the memory folder (the fuzz targets' input).
void putMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes);
void clearMemoryFiles();
