#include "platform/host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>

namespace {

// ---- the memory folder

bool inMemory = false;
std::map<std::string, std::vector<std::uint8_t>>& memoryFolder() {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    return files;
}

std::string memoryKey(std::string_view path) {
    std::string key(path);
    while (key.size() > 2 && key.compare(0, 2, "./") == 0) key.erase(0, 2);
    return key;
}

std::vector<std::uint8_t>* memoryFile(std::string_view path) {
    auto it = memoryFolder().find(memoryKey(path));
    return it == memoryFolder().end() ? nullptr : &it->second;
}

bool memoryFolderExists(const std::string& path) {
    std::string key = memoryKey(path);
    if (key.empty() || key == ".") return true;
    std::string prefix = key + "/";
    auto it = memoryFolder().lower_bound(prefix);
    return it != memoryFolder().end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// ---- POSIX helpers

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Opens for reading without ever waiting: a pipe with no writer, a terminal or
// a device answers at once; the caller checks the kind before reading.
int openWithoutWaiting(const std::string& path, Links links = Links::Follow) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

WriteResult failureOf(int error) {
    bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    return {full ? WriteStatus::DiskFull : WriteStatus::NotWritable, error};
}

bool writeAllAt(int fd, long long offset, std::span<const std::uint8_t> bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// fsync, where the file system offers it.
bool syncFile(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

WriteResult replaceInMemory(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (memoryFolderExists(path)) return {WriteStatus::NotWritable, EISDIR};
    memoryFolder()[memoryKey(path)].assign(bytes.begin(), bytes.end());
    return {};
}

}  // namespace

// ---- what lies at a name

bool nameTaken(const std::string& path) {
    if (inMemory) return memoryFile(path) || memoryFolderExists(path);
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (inMemory) {
        std::string key = memoryKey(folder);
        std::string prefix = key.empty() || key == "." ? "" : key + "/";
        for (const auto& [name, bytes] : memoryFolder())
            if (name.compare(0, prefix.size(), prefix) == 0 && name.find('/', prefix.size()) == std::string::npos)
                names.push_back(name.substr(prefix.size()));
        return names;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool regularFileReadable(const std::string& path) {
    if (inMemory) return memoryFile(path) != nullptr;
    int fd = openWithoutWaiting(path);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// ---- whole-file reads

FileRead readPath(const std::string& path, std::size_t limit, Links links) {
    FileRead result;
    if (inMemory) {
        if (auto* bytes = memoryFile(path)) {
            if (bytes->size() > limit) result.status = ReadStatus::TooLarge;
            else result = {ReadStatus::Ok, *bytes};
        } else {
            result.status = memoryFolderExists(path) ? ReadStatus::NotRegular : ReadStatus::Missing;
        }
        return result;
    }
    int fd = openWithoutWaiting(path, links);
    if (fd < 0) {
        int error = errno;
        result.status = (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing
                        : (error == ELOOP && links == Links::Refuse && isLink(path)) ? ReadStatus::Link
                                                                                       : ReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::NotRegular;
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // A file that grows while it is read is read up to the limit and one byte more.
        if (done == result.bytes.size()) result.bytes.resize(std::min(limit + 1, done + 65536));
        if (done == result.bytes.size()) break;
        ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return {ReadStatus::Unreadable, {}};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > limit) return {ReadStatus::TooLarge, {}};
    result.bytes.resize(done);
    result.status = ReadStatus::Ok;
    return result;
}

std::string readFailureText(ReadStatus status, std::size_t limit) {
    switch (status) {
        case ReadStatus::Ok: return "";
        case ReadStatus::Missing: return "File not found";
        case ReadStatus::NotRegular: return "not a regular file";
        case ReadStatus::TooLarge:
            return limit >= (1u << 20) ? "too large (over " + std::to_string(limit >> 20) + " MiB)"
                                       : "too large (over " + std::to_string(limit) + " bytes)";
        case ReadStatus::Unreadable: return "cannot be read";
        case ReadStatus::Link: return "a symbolic link, which is not followed";
    }
    return "";
}

// ---- whole-file replacement

WriteResult replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (inMemory) return replaceInMemory(path, bytes);
    struct stat old {};
    bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return {WriteStatus::NotWritable, EISDIR};
    if (replacing && !S_ISREG(old.st_mode)) return {WriteStatus::NotWritable, EINVAL};
    // A file marked read-only is kept, as opening it for writing would fail; a
    // rename alone would replace it without asking.
    if (replacing && ((old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        return {WriteStatus::NotWritable, EACCES};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryNameFor(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failureOf(errno);
    }
    if (fd < 0) return failureOf(EEXIST);
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return failureOf(error);
    };
    // The new file keeps the permissions of the one it replaces.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    int error = 0;
    if (!writeAllAt(fd, 0, bytes, error)) return fail(error);
    if (!syncFile(fd)) return fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    // Make the rename itself lasting: flush the folder that holds the file.
    int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

WriteResult replaceWholeFile(const std::string& path, std::string_view text) {
    return replaceWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string temporaryNameFor(const std::string& path) {
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t NameLimit = 255, Suffix = 11;  // ".new." and six
    auto slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path;
    if (path.size() - nameStart > NameLimit - Suffix) name.resize(nameStart + NameLimit - Suffix);
    name += ".new.";
    for (int i = 0; i < 6; ++i) name += letters[rng() % (sizeof letters - 1)];
    return name;
}

bool isTemporaryName(const std::string& name) {
    if (name.size() < 12 || name.compare(name.size() - 11, 5, ".new.") != 0) return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string writeFailureText(const WriteResult& result) {
    if (result.ok()) return "";
    if (result.error == EINVAL) return "not a regular file";
    return std::strerror(result.error);
}

// ---- files of fixed-length records

RecordOpen openRecordFile(RecordFile& file, const std::string& path) {
    closeRecordFile(file);
    if (inMemory) {
        if (memoryFolderExists(path)) return RecordOpen::NotRegular;
        memoryFolder()[memoryKey(path)];
        file.memoryName = memoryKey(path);
        file.open = file.writable = true;
        return RecordOpen::ReadWrite;
    }
    // Opening never waits (a pipe, a device), and a missing file is created
    // exclusively, never through a dangling link.
    // A link at the name is never followed: records written through it would
    // land in whatever file it points to.
    constexpr int Flags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), Flags);
        // another program may create it at the same moment: then open that one
        if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), Flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0 && errno == ELOOP && isLink(path)) return RecordOpen::Link;
    if (fd < 0 && errno == EISDIR) return RecordOpen::NotRegular;
    bool writable = fd >= 0;
    // A read-only folder or file still lists and loads its maps; writes then fail.
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) fd = openWithoutWaiting(path, Links::Refuse);
    if (fd < 0) return errno == ELOOP && isLink(path) ? RecordOpen::Link : RecordOpen::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return RecordOpen::NotRegular;
    }
    file.fd = fd;
    file.open = true;
    file.writable = writable;
    return writable ? RecordOpen::ReadWrite : RecordOpen::ReadOnly;
}

void closeRecordFile(RecordFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file = RecordFile{};
}

long long recordFileLength(const RecordFile& file) {
    if (!file.open) return 0;
    if (!file.memoryName.empty()) return static_cast<long long>(memoryFolder()[file.memoryName].size());
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return 0;
    return st.st_size;
}

std::size_t readRecordBytes(const RecordFile& file, long long offset, std::span<std::uint8_t> bytes) {
    if (!file.open || offset < 0) return 0;
    if (!file.memoryName.empty()) {
        const auto& data = memoryFolder()[file.memoryName];
        if (offset >= static_cast<long long>(data.size())) return 0;
        std::size_t n = std::min(bytes.size(), data.size() - static_cast<std::size_t>(offset));
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, bytes.begin());
        return n;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool writeRecordBytes(RecordFile& file, long long offset, std::span<const std::uint8_t> bytes) {
    if (!file.open || !file.writable || offset < 0) return false;
    if (!file.memoryName.empty()) {
        auto& data = memoryFolder()[file.memoryName];
        std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
        if (data.size() < end) data.resize(end, 0);
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }
    long long length = recordFileLength(file);
    int error = 0;
    if (writeAllAt(file.fd, offset, bytes, error) && syncFile(file.fd)) return true;
    // A write that fails half-way must not leave the file longer than before.
    if (recordFileLength(file) > length) (void)::ftruncate(file.fd, static_cast<off_t>(length));
    return false;
}

// ---- the memory folder

void useMemoryFiles() { inMemory = true; }
bool usingMemoryFiles() { return inMemory; }

void putMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    memoryFolder()[memoryKey(name)].assign(bytes.begin(), bytes.end());
}

void clearMemoryFiles() { memoryFolder().clear(); }
