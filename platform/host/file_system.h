// The file system under the program's file services: what lies at a name,
// whole-file reads and replacement that never leaves a torn file, files of
// fixed-length records. Only regular files (after following links) are data:
// a pipe, device or socket is never opened for blocking I/O.
//
// Everything goes through POSIX calls, or, once useMemoryFiles is called, to a
// folder held in memory (the fuzz targets and some tests use it: no disk, no
// fsync). The memory folder knows no links and no permissions; its names are
// taken lexically ("a/./b/../c" is "a/c"), from its current folder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
    std::uint64_t size = 0;  // the file's length when it was found, TooLarge included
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

// ---- files replaced together

struct FileReplacement {
    std::string path;
    std::span<const std::uint8_t> bytes;
};

struct TogetherResult {
    WriteResult result;      // the first failure; ok when every file was replaced
    std::size_t failed = 0;  // the index of the file it concerns
    bool beforeWriting = false;  // refused before anything was written
    // Earlier files that could not be put back after a failed rename: each
    // stays whole under the temporary name beside it.
    std::vector<std::pair<std::string, std::string>> keptAs;
    bool ok() const { return result.ok(); }
};

// Replaces every file, in the order given, or none: files that belong
// together (a map and the picture it names) are both the new ones or both the
// old ones. What could refuse is checked first, with the same refusals as
// replaceWholeFile (EISDIR for a folder, EINVAL for a special file, EACCES
// for a file marked read-only); then every new file is written whole and
// flushed beside its place, and only then renamed over it. A rename that
// still fails puts back what the earlier renames replaced. A replaced file's
// permissions carry over.
TogetherResult replaceWholeFiles(std::span<const FileReplacement> files);

// ---- kinds, folders and names

enum class EntryKind { Missing, File, Folder, Link, Other };

// What lies at path. Under Links::Follow a link is what it leads to (Missing
// when it leads nowhere); under Links::Refuse a link at the name is Link.
// Other is a pipe, a device or a socket.
EntryKind kindOf(const std::string& path, Links links = Links::Follow);
// True when path is a folder, or a link to one.
bool isFolder(const std::string& path);

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::File;  // the entry's own kind: a link is Link, never followed
};

struct FolderListing {
    int error = 0;  // the system's error number when the folder cannot be read
    std::vector<FolderEntry> entries;
    bool ok() const { return error == 0; }
};

// Every entry of a folder but "." and "..", in no particular order.
FolderListing folderListing(const std::string& folder);

// Makes the folder, and every missing folder above it. Returns 0, or the
// system's error number: EEXIST when something else has the folder's name,
// ENOTDIR when something else has the name of a folder above it.
int makeFolder(const std::string& path);

// Makes the folder the current one for the rest of the run: relative names
// are taken from it from now on. Returns 0, or the system's error number.
int enterFolder(const std::string& path);

// The path from the root with ".", ".." and every link resolved, as far as
// its names exist; the rest, which does not exist yet, taken lexically. Empty
// when the current folder cannot be told.
std::string resolvedPath(const std::string& path);

// The folder part of a path ("." when it has none, "/" for the root's
// entries), its last name, and a name within a folder (an absolute name
// stands alone). Names only: nothing is looked up.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);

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
// Back to the disk; the memory folder is emptied.
void useDiskFiles();
// Puts a file into the memory folder (the fuzz targets' input).
void putMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes);
void clearMemoryFiles();
