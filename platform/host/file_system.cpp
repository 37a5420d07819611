/*
 * Gives the program its file access on POSIX, with a switchable memory folder. While inMemory is
 * set, every call works on a map from path keys to bytes instead of the disk; the folder also
 * keeps a set of made folders and a current folder. Whole-file reads open without waiting and
 * check the kind before reading. Whole-file writes go to a flushed temporary file beside the
 * target, which is then renamed into place. replaceWholeFiles adds backups, so a failure puts the
 * old files back. Record files are opened read-write where possible and are read and written at
 * offsets.
 */
#include "platform/host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace {

// ---- the memory folder

bool inMemory = false;
// As a function-local static, the map is built on first use, whatever the order in which other
// files are initialised.
std::map<std::string, std::vector<std::uint8_t>>& memoryFolder() {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    return files;
}

// Folders made on purpose; a folder also exists while a file lies below it.
std::set<std::string>& madeFolders() {
    static std::set<std::string> folders;
    return folders;
}

// The current folder of the memory folder, "" for its root.
std::string& memoryCurrent() {
    static std::string current;
    return current;
}

// The key of a name: its names from the root, "." and ".." taken lexically.
std::string memoryKey(std::string_view path) {
    // the common case: a plain name in the root
    if (memoryCurrent().empty() && !path.empty() && path.find('/') == std::string_view::npos && path != "." &&
        path != "..")
        return std::string(path);
    // An absolute path starts from the root key "" and a relative one from the current folder.
    std::string key = !path.empty() && path.front() == '/' ? std::string() : memoryCurrent();
    // The loop runs i up to path.size(), so the part after the last slash is taken too. For
    // example, current "a/b" with "../c" gives "a/c".
    for (std::size_t i = 0; i <= path.size();) {
        std::size_t end = std::min(path.find('/', i), path.size());
        std::string_view part = path.substr(i, end - i);
        if (part == "..") {
            auto slash = key.rfind('/');
            // ".." on a single-name key empties it, and on the root it stays "", so the walk never
            // goes above the root.
            key.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            if (!key.empty()) key += '/';
            key += part;
        }
        i = end + 1;
    }
    return key;
}

std::vector<std::uint8_t>* memoryFileAt(const std::string& key) {
    auto it = memoryFolder().find(key);
    return it == memoryFolder().end() ? nullptr : &it->second;
}

std::vector<std::uint8_t>* memoryFile(std::string_view path) { return memoryFileAt(memoryKey(path)); }

bool memoryFolderAt(const std::string& key) {
    // The root always exists. Any other folder exists if it was made, or if some file key starts
    // with it followed by a slash.
    if (key.empty() || madeFolders().count(key)) return true;
    std::string prefix = key + "/";
    // Keys are sorted, so lower_bound on "key/" lands on the first key that could share that
    // prefix.
    auto it = memoryFolder().lower_bound(prefix);
    return it != memoryFolder().end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool memoryFolderExists(const std::string& path) { return memoryFolderAt(memoryKey(path)); }

FolderListing memoryListing(const std::string& path) {
    FolderListing listing;
    std::string key = memoryKey(path);
    if (!memoryFolderAt(key)) {
        // Like the system, a file at the key gives ENOTDIR and nothing at all gives ENOENT.
        listing.error = memoryFileAt(key) ? ENOTDIR : ENOENT;
        return listing;
    }
    std::string prefix = key.empty() ? "" : key + "/";
    std::map<std::string, EntryKind> seen;
    // take adds the first name below the prefix and returns false at the first key outside it,
    // which stops the sorted scans. A deeper key adds its first part as a folder.
    auto take = [&](const std::string& name, bool file) {
        if (name.compare(0, prefix.size(), prefix) != 0) return false;
        std::string rest = name.substr(prefix.size());
        auto slash = rest.find('/');
        // emplace keeps the first kind stored, and files are scanned first, so a name present both
        // as a file and as a made folder lists as a file.
        if (slash == std::string::npos) seen.emplace(rest, file ? EntryKind::File : EntryKind::Folder);
        else seen.emplace(rest.substr(0, slash), EntryKind::Folder);
        return true;
    };
    for (auto it = memoryFolder().lower_bound(prefix); it != memoryFolder().end() && take(it->first, true); ++it) {
    }
    for (auto it = madeFolders().lower_bound(prefix); it != madeFolders().end() && take(*it, false); ++it) {
    }
    // seen is a map, so the entries come out sorted by name.
    for (auto& [name, kind] : seen) listing.entries.push_back({name, kind});
    return listing;
}

// ---- POSIX helpers

// Opens for reading without ever waiting: a pipe with no writer, a terminal or
// a device answers at once; the caller checks the kind before reading.
int openWithoutWaiting(const std::string& path, Links links = Links::Follow) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY stops a
    // terminal from becoming the controlling one. With Refuse, a link at the final name fails with
    // ELOOP.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

WriteResult failureOf(int error) {
    // Space, quota and file-size errors count as a full disk, and every other error as not
    // writable.
    bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    return {full ? WriteStatus::DiskFull : WriteStatus::NotWritable, error};
}

bool writeAllAt(int fd, long long offset, std::span<const std::uint8_t> bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite at offset + done leaves the descriptor's position alone and picks up where a
        // short write stopped.
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes with no error is taken as ENOSPC, so the loop cannot spin
            // forever.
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
    std::string key = memoryKey(path);
    // A folder at the name refuses the write. Missing parents are not checked, because keys need
    // no folders above them.
    if (memoryFolderAt(key)) return {WriteStatus::NotWritable, EISDIR};
    memoryFolder()[key].assign(bytes.begin(), bytes.end());
    return {};
}

// What keeps a file from being replaced: a folder (EISDIR), a special file
// (EINVAL), a file marked read-only (EACCES), as opening it for writing would
// fail and a rename alone would replace it without asking. 0 when nothing
// does; `old` is the file's status when `replacing`.
int refusalOf(const std::string& path, struct stat& old, bool& replacing) {
    replacing = ::stat(path.c_str(), &old) == 0;
    if (!replacing) return 0;
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (!S_ISREG(old.st_mode)) return EINVAL;
    // The write is refused when no write bit is set or when this process lacks write access, so a
    // 0444 file is refused even where access alone would allow it.
    if ((old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return EACCES;
    return 0;
}

// A fresh file beside path holding the bytes, flushed to the disk: created
// exclusively, never through a link, under a temporary name, with the
// permissions of `old` when given. Returns its name, or "" and the system's
// error number in `error`; nothing is left behind on a failure.
std::string writeFresh(const std::string& path, std::span<const std::uint8_t> bytes, const struct stat* old,
                       int& error) {
    std::string name;
    int fd = -1;
    // This tries up to 100 fresh names. Only EEXIST tries again; any other error stops at once
    // with errno kept.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = temporaryNameFor(path);
        // O_EXCL with O_NOFOLLOW never opens an existing file or a link, so the descriptor always
        // belongs to a new file.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errno;
        return "";
    }
    // The old file's mode bits are copied. If fchmod fails, the file keeps 0666 less the umask.
    if (old) (void)::fchmod(fd, old->st_mode & 07777);
    error = 0;
    // The flush runs only after a complete write. Its error, or a later failed close, ends up in
    // error.
    if (writeAllAt(fd, 0, bytes, error) && !syncFile(fd)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // Any failure removes the partly written temporary file.
    if (error != 0) {
        ::unlink(name.c_str());
        return "";
    }
    return name;
}

// Makes a rename lasting: flushes the folder that holds the file.
void syncFolderOf(const std::string& path) {
    // Flushing the folder is what records the rename itself. A folder that cannot be opened is
    // skipped without an error.
    int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

// The file at path kept under a fresh name beside it: a second link to it,
// or where the file system has none, a copy. "" and `error` on a failure.
std::string keepUnderFreshName(const std::string& path, const struct stat& old, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryNameFor(path);
        // A hard link keeps the old content without copying it, retrying on EEXIST just as
        // writeFresh does.
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) break;
    }
    // The limit is the stat'd size + 1, so the file as it was reads in full. A file that has grown
    // past that fails here, and so does any other read failure, both reported as EIO.
    FileRead read = readPath(path, static_cast<std::size_t>(old.st_size) + 1);
    if (!read.ok()) {
        error = EIO;
        return "";
    }
    // The copy is given the old file's permissions.
    return writeFresh(path, read.bytes, &old, error);
}

EntryKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

}  // namespace

// ---- what lies at a name

bool nameTaken(const std::string& path) {
    // lstat does not follow links, so a dangling link still counts as taken.
    if (inMemory) {
        std::string key = memoryKey(path);
        return memoryFileAt(key) || memoryFolderAt(key);
    }
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (inMemory) {
        for (auto& entry : memoryListing(folder).entries) names.push_back(std::move(entry.name));
        return names;
    }
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list with no error; folderListing is the call
    // that reports errno.
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        // Names come in readdir's order, unsorted, unlike the sorted memory listing.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool regularFileReadable(const std::string& path) {
    if (inMemory) return memoryFile(path) != nullptr;
    // The kind is checked on the descriptor that was opened, following a link, so the answer is
    // about that very file.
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
        std::string key = memoryKey(path);
        if (auto* bytes = memoryFileAt(key)) {
            result.size = bytes->size();
            // A file that is too large still reports its size.
            if (bytes->size() > limit) result.status = ReadStatus::TooLarge;
            else result = {ReadStatus::Ok, *bytes, bytes->size()};
        } else {
            // A folder key reads as not regular, and a name that is neither file nor folder reads
            // as missing.
            result.status = memoryFolderAt(key) ? ReadStatus::NotRegular : ReadStatus::Missing;
        }
        return result;
    }
    int fd = openWithoutWaiting(path, links);
    if (fd < 0) {
        int error = errno;
        // ELOOP counts as a link only under Refuse and when lstat finds a link at the name; any
        // other loop is Unreadable.
        result.status = (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing
                        : (error == ELOOP && links == Links::Refuse && isLink(path)) ? ReadStatus::Link
                                                                                       : ReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    // A FIFO, device or folder that opened without waiting is refused here, before any read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::NotRegular;
        return result;
    }
    // st_size is only the starting size, and the loop reads until end of file.
    result.size = static_cast<std::uint64_t>(st.st_size);
    if (result.size > limit) {
        ::close(fd);
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // A file that grows while it is read is read up to the limit and one byte more.
        if (done == result.bytes.size()) result.bytes.resize(std::min(limit + 1, done + 65536));
        // This is reached only when limit + 1 bytes are already read, which shows the file is over
        // the limit.
        if (done == result.bytes.size()) break;
        ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            // After a read error, the size from fstat is still reported.
            return {ReadStatus::Unreadable, {}, result.size};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // When done is above limit, the file grew during the read; its bytes are dropped and the count
    // read is reported.
    if (done > limit) return {ReadStatus::TooLarge, {}, done};
    result.bytes.resize(done);
    result.size = done;
    result.status = ReadStatus::Ok;
    return result;
}

std::string readFailureText(ReadStatus status, std::size_t limit) {
    switch (status) {
        case ReadStatus::Ok: return "";
        case ReadStatus::Missing: return "File not found";
        case ReadStatus::NotRegular: return "not a regular file";
        case ReadStatus::TooLarge:
            // Limits of 1 MiB or more show in whole MiB, rounded down, so 16 << 20 gives "over 16
            // MiB" and 1000 gives "over 1000 bytes".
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
    bool replacing = false;
    // A refusal returns before any file is created.
    if (int refusal = refusalOf(path, old, replacing)) return {WriteStatus::NotWritable, refusal};
    int error = 0;
    // Permissions carry over only when an old file exists.
    std::string temp = writeFresh(path, bytes, replacing ? &old : nullptr, error);
    if (temp.empty()) return failureOf(error);
    // rename replaces the target in one step, so a reader sees either the whole old file or the
    // whole new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return failureOf(error);
    }
    // The folder is flushed after the rename so that the new name itself lasts.
    syncFolderOf(path);
    return {};
}

WriteResult replaceWholeFile(const std::string& path, std::string_view text) {
    // The text's characters are viewed as bytes without copying them.
    return replaceWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string temporaryNameFor(const std::string& path) {
    // The generator is seeded once per process from random_device mixed with the process id, and
    // its state carries over between calls.
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // 255 bytes is the usual limit on a single file name, and ".new." plus six characters takes 11
    // of them.
    constexpr std::size_t NameLimit = 255, Suffix = 11;  // ".new." and six
    auto slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path;
    // Only the last name is cut, never the folder part. A 250-byte name is cut to 244, so the name
    // plus the suffix comes to exactly 255.
    if (path.size() - nameStart > NameLimit - Suffix) name.resize(nameStart + NameLimit - Suffix);
    name += ".new.";
    // Six characters drawn from the 36 letters and digits; sizeof letters - 1 leaves out the
    // terminating null.
    for (int i = 0; i < 6; ++i) name += letters[rng() % (sizeof letters - 1)];
    return name;
}

bool isTemporaryName(const std::string& name) {
    // This matches what temporaryNameFor appends: something before ".new." and six lowercase
    // letters or digits after it. "a.new.abc123" is the shortest match, at 12 characters.
    if (name.size() < 12 || name.compare(name.size() - 11, 5, ".new.") != 0) return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string writeFailureText(const WriteResult& result) {
    if (result.ok()) return "";
    // EINVAL, which refusalOf uses for a special file, gets its own text instead of strerror's.
    if (result.error == EINVAL) return "not a regular file";
    return std::strerror(result.error);
}

// ---- files replaced together

TogetherResult replaceWholeFiles(std::span<const FileReplacement> files) {
    TogetherResult out;
    if (inMemory) {
        // All folders are checked first, so a refusal leaves every memory file as it was; only
        // then are all the files written.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (memoryFolderExists(files[i].path)) {
                out.result = {WriteStatus::NotWritable, EISDIR};
                out.failed = i;
                out.beforeWriting = true;
                return out;
            }
        for (const auto& f : files) memoryFolder()[memoryKey(f.path)].assign(f.bytes.begin(), f.bytes.end());
        return out;
    }
    struct Step {
        std::string temp;    // the new file, until it is renamed into place
        std::string backup;  // the old file, while the others are not yet in place
        bool placed = false;
        bool replacing = false;
        struct stat old {};
    };
    std::vector<Step> steps(files.size());
    // Every file is checked before any is written, so a refusal changes nothing on disk and sets
    // beforeWriting.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (int refusal = refusalOf(files[i].path, steps[i].old, steps[i].replacing)) {
            out.result = {WriteStatus::NotWritable, refusal};
            out.failed = i;
            out.beforeWriting = true;
            return out;
        }
    // Removes every new file and puts back every old one; an old file that
    // cannot be put back stays under its fresh name.
    auto fail = [&](std::size_t which, int error) {
        // Walks backward over every step, so the files placed last are undone first.
        for (std::size_t i = steps.size(); i-- > 0;) {
            Step& s = steps[i];
            // A temporary file that was never renamed is removed.
            if (!s.temp.empty()) ::unlink(s.temp.c_str());
            // A file placed where there was none before is removed, since there is no old file to
            // restore.
            if (s.placed && s.backup.empty()) ::unlink(files[i].path.c_str());
            if (s.backup.empty()) continue;
            // An old file whose replacement never arrived is still in place, so only its extra
            // link or copy is removed.
            if (!s.placed) ::unlink(s.backup.c_str());
            else if (::rename(s.backup.c_str(), files[i].path.c_str()) != 0) out.keptAs.emplace_back(files[i].path, s.backup);
        }
        out.result = failureOf(error);
        out.failed = which;
        return out;
    };
    int error = 0;
    // Phase one writes every new file under a temporary name, so no target name changes yet.
    for (std::size_t i = 0; i < files.size(); ++i) {
        steps[i].temp = writeFresh(files[i].path, files[i].bytes, steps[i].replacing ? &steps[i].old : nullptr, error);
        if (steps[i].temp.empty()) return fail(i, error);
    }
    // Phase two goes file by file: it keeps the old file under a fresh name, renames the new one
    // over the path, and marks it placed.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Step& s = steps[i];
        if (s.replacing) {
            // The backup is a second link or a copy, so the old content is still reachable after
            // the rename over the path.
            s.backup = keepUnderFreshName(files[i].path, s.old, error);
            if (s.backup.empty()) return fail(i, error);
        }
        if (::rename(s.temp.c_str(), files[i].path.c_str()) != 0) return fail(i, errno);
        s.temp.clear();
        s.placed = true;
    }
    // Backups are removed only once every file is placed, and then each file's folder is flushed.
    for (const Step& s : steps)
        if (!s.backup.empty()) ::unlink(s.backup.c_str());
    for (const auto& f : files) syncFolderOf(f.path);
    return out;
}

// ---- kinds, folders and names

EntryKind kindOf(const std::string& path, Links links) {
    if (inMemory) {
        std::string key = memoryKey(path);
        return memoryFileAt(key) ? EntryKind::File : memoryFolderAt(key) ? EntryKind::Folder : EntryKind::Missing;
    }
    struct stat st {};
    // Follow reports the kind of a link's target, so a dangling link reads as Missing; lstat
    // reports the link itself.
    int got = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return got == 0 ? kindOfMode(st.st_mode) : EntryKind::Missing;
}

bool isFolder(const std::string& path) { return kindOf(path) == EntryKind::Folder; }

FolderListing folderListing(const std::string& folder) {
    if (inMemory) return memoryListing(folder);
    FolderListing listing;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    for (;;) {
        // errno is cleared before each readdir, so a null return can tell end of folder (errno 0)
        // from an error.
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) {
            listing.error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        FolderEntry e{entry->d_name, EntryKind::Other};
        // d_type saves a stat per entry where the file system fills it in. FIFOs, devices and
        // other kinds fall through to Other.
        switch (entry->d_type) {
            case DT_REG: e.kind = EntryKind::File; break;
            case DT_DIR: e.kind = EntryKind::Folder; break;
            case DT_LNK: e.kind = EntryKind::Link; break;
            case DT_UNKNOWN: {
                // a file system that does not say: ask, without following a link
                struct stat st {};
                // fstatat works relative to the open folder, so the entry name need not be joined
                // to the folder path.
                e.kind = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? kindOfMode(st.st_mode)
                                                                                                : EntryKind::Missing;
                break;
            }
            default: break;
        }
        // an entry removed while the folder is read is left out
        if (e.kind != EntryKind::Missing) listing.entries.push_back(std::move(e));
    }
    ::closedir(dir);
    // A read error partway through gives no entries at all, with the error kept.
    if (listing.error != 0) listing.entries.clear();
    return listing;
}

int makeFolder(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (inMemory) {
        std::string key = memoryKey(path);
        // Every prefix of the key, the key itself included, is checked for a file: one at the key
        // gives EEXIST and one at a parent gives ENOTDIR.
        for (std::size_t end = 0; end != std::string::npos;) {
            end = key.find('/', end + 1);
            std::string part = key.substr(0, end);
            if (memoryFileAt(part)) return end == std::string::npos ? EEXIST : ENOTDIR;
        }
        // Every prefix is recorded as made, so parents stay folders even after the files below
        // them are gone. An empty key, the root, records nothing.
        for (std::size_t end = 0; !key.empty() && end != std::string::npos;) {
            end = key.find('/', end + 1);
            madeFolders().insert(key.substr(0, end));
        }
        return 0;
    }
    // Each folder from the top down; one that is there already is fine.
    for (std::size_t end = path.find_first_not_of('/');; ) {
        end = path.find('/', end);
        std::string part = path.substr(0, end);
        // A part followed only by slashes is the last one, so "a/b/" ends at "a/b".
        bool last = end == std::string::npos || path.find_first_not_of('/', end) == std::string::npos;
        if (::mkdir(part.c_str(), 0777) != 0) {
            int error = errno;
            if (error != EEXIST) return error;
            // When something other than a folder is there, the last part gives EEXIST and a parent
            // gives ENOTDIR. isFolder follows links, so a link to a folder passes.
            if (!isFolder(part)) return last ? EEXIST : ENOTDIR;
        }
        if (last) return 0;
        end = path.find_first_not_of('/', end);
    }
}

int enterFolder(const std::string& path) {
    if (inMemory) {
        std::string key = memoryKey(path);
        if (memoryFileAt(key)) return ENOTDIR;
        if (!memoryFolderAt(key)) return ENOENT;
        // Only the memory folder's current folder changes; the process's working folder stays as
        // it was.
        memoryCurrent() = key;
        return 0;
    }
    // chdir changes the folder for the whole process, so every relative name from then on resolves
    // from it.
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

std::string resolvedPath(const std::string& path) {
    // A memory path is always given in absolute form: its key with a leading slash.
    if (inMemory) return "/" + memoryKey(path);
    std::vector<std::string> names;
    // Splits on slashes and drops empty parts, so "a//b" gives the names a and b.
    for (std::size_t i = 0; i <= path.size();) {
        std::size_t end = std::min(path.find('/', i), path.size());
        if (end > i) names.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    bool absolute = !path.empty() && path.front() == '/';
    // the longest beginning that exists, resolved by the system
    for (std::size_t k = names.size() + 1; k-- > 0;) {
        // At k 0, a relative path starts from "." and an absolute one from "/".
        std::string start = absolute ? "/" : k == 0 ? "." : "";
        for (std::size_t i = 0; i < k; ++i) start += (i == 0 ? "" : "/") + names[i];
        char* real = ::realpath(start.c_str(), nullptr);
        if (!real) continue;
        std::string out = real;
        std::free(real);
        // the rest, which does not exist, by its names alone
        for (std::size_t i = k; i < names.size(); ++i) {
            if (names[i] == ".") continue;
            if (names[i] == "..") {
                auto slash = out.rfind('/');
                // ".." in the remainder removes the last name but never the root's slash, so "/a"
                // followed by ".." gives "/".
                out.erase(slash == 0 ? 1 : slash);
                continue;
            }
            if (out.back() != '/') out += '/';
            out += names[i];
        }
        return out;
    }
    // This is reached only when not even "." or "/" resolves.
    return "";
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // Slashes just before the last name are dropped, so "a//b" gives "a" and "/b" gives "/".
    auto end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    // Everything after the last slash, so "a/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // An absolute name or an empty folder gives the name alone, and a folder that already ends in
    // a slash gets no second one.
    if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// ---- files of fixed-length records

RecordOpen openRecordFile(RecordFile& file, const std::string& path) {
    // Any file already open in this record is closed first.
    closeRecordFile(file);
    if (inMemory) {
        if (memoryFolderExists(path)) return RecordOpen::NotRegular;
        // operator[] creates an empty entry when there is none, as opening creates a missing file
        // on disk.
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
    // Up to three rounds of plain open, then exclusive create. Only EEXIST from the create,
    // meaning the file appeared in between, leads to another round.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), Flags);
        // another program may create it at the same moment: then open that one
        if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), Flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    // ELOOP with a link at the name means O_NOFOLLOW refused the link, and that is reported as
    // Link.
    if (fd < 0 && errno == ELOOP && isLink(path)) return RecordOpen::Link;
    if (fd < 0 && errno == EISDIR) return RecordOpen::NotRegular;
    bool writable = fd >= 0;
    // A read-only folder or file still lists and loads its maps; writes then fail.
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) fd = openWithoutWaiting(path, Links::Refuse);
    if (fd < 0) return errno == ELOOP && isLink(path) ? RecordOpen::Link : RecordOpen::Failed;
    struct stat st {};
    // The kind is checked on the open descriptor, so a FIFO or device that opened without waiting
    // is closed and refused.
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
    // Resets every field to its default, so the record reads as closed.
    file = RecordFile{};
}

long long recordFileLength(const RecordFile& file) {
    if (!file.open) return 0;
    // A non-empty memory name marks a memory file, and its length is that entry's byte count.
    if (!file.memoryName.empty()) return static_cast<long long>(memoryFolder()[file.memoryName].size());
    struct stat st {};
    // A failed fstat reads as length 0.
    if (::fstat(file.fd, &st) != 0) return 0;
    return st.st_size;
}

std::size_t readRecordBytes(const RecordFile& file, long long offset, std::span<std::uint8_t> bytes) {
    // A closed file or a negative offset reads nothing; otherwise the count of bytes read is
    // returned, which is fewer at end of file.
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
        // End of file or an error stops the loop, and the count so far is returned either way.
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
        // In memory, writing past the end fills the gap with zero bytes.
        if (data.size() < end) data.resize(end, 0);
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }
    // The length before writing, kept so that a partial write that lengthened the file can be
    // undone.
    long long length = recordFileLength(file);
    int error = 0;
    // Each record write is flushed before it counts as done.
    if (writeAllAt(file.fd, offset, bytes, error) && syncFile(file.fd)) return true;
    // A write that fails half-way must not leave the file longer than before.
    if (recordFileLength(file) > length) (void)::ftruncate(file.fd, static_cast<off_t>(length));
    return false;
}

// ---- the memory folder

void useMemoryFiles() { inMemory = true; }
bool usingMemoryFiles() { return inMemory; }

void useDiskFiles() {
    inMemory = false;
    // Leaving memory mode also drops every memory file, every made folder and the current folder.
    clearMemoryFiles();
}

void putMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    // The key is built from the memory current folder, so a relative name lands there.
    memoryFolder()[memoryKey(name)].assign(bytes.begin(), bytes.end());
}

void clearMemoryFiles() {
    memoryFolder().clear();
    madeFolders().clear();
    // With the current folder cleared, the root is current again.
    memoryCurrent().clear();
}
