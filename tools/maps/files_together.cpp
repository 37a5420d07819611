#include "tools/maps/files_together.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/file_system.h"
#include "tools/tool_error.h"

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

[[noreturn]] void cannotWrite(const std::string& path, int error) {
    throw ToolError("cannot write " + path + ": " + std::strerror(error));
}

// Creates a fresh file beside `path` holding the bytes, flushed to the disk,
// under a temporary name (one that check reports if a run is cut short);
// returns its name, or the system's error number in `error` and "".
std::string writeFresh(const std::string& path, const std::vector<std::uint8_t>& bytes, const struct stat* old,
                       int& error) {
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = temporaryNameFor(path);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errno;
        return "";
    }
    if (old) (void)::fchmod(fd, old->st_mode & 07777);
    std::size_t done = 0;
    error = 0;
    while (done < bytes.size() && error == 0) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        return "";
    }
    return name;
}

// The old file kept under a fresh name until the new ones are all in place: a
// second link to it, or where the file system has none, a copy.
std::string keepOld(const std::string& path, const struct stat& old, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryNameFor(path);
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) break;
    }
    FileRead read = readPath(path, static_cast<std::size_t>(old.st_size) + 1);
    if (!read.ok()) {
        error = EIO;
        return "";
    }
    return writeFresh(path, read.bytes, &old, error);
}

struct Step {
    std::string temp;    // the new file, until it is renamed into place
    std::string backup;  // the old file, while the others are not yet in place
    bool placed = false;
    bool replacing = false;
    struct stat old {};
};

}  // namespace

void replaceFilesTogether(const std::vector<NewFile>& files) {
    std::vector<Step> steps(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].path;
        Step& s = steps[i];
        s.replacing = ::stat(path.c_str(), &s.old) == 0;
        if (!s.replacing) continue;
        if (S_ISDIR(s.old.st_mode)) throw ToolError(path + ": is a folder");
        if (!S_ISREG(s.old.st_mode)) throw ToolError("cannot write " + path + ": not a regular file");
        // A rename alone would replace a file marked read-only without asking.
        if ((s.old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) cannotWrite(path, EACCES);
    }
    // Removes every new file and puts back every old one, then reports the
    // failure; an old file that cannot be put back stays under its fresh name.
    auto fail = [&](std::size_t which, int error) {
        std::string kept;
        for (std::size_t i = steps.size(); i-- > 0;) {
            Step& s = steps[i];
            if (!s.temp.empty()) ::unlink(s.temp.c_str());
            if (s.placed && s.backup.empty()) ::unlink(files[i].path.c_str());
            if (s.backup.empty()) continue;
            if (!s.placed) ::unlink(s.backup.c_str());
            else if (::rename(s.backup.c_str(), files[i].path.c_str()) != 0)
                kept += "; the earlier " + files[i].path + " is kept as " + s.backup;
        }
        throw ToolError("cannot write " + files[which].path + ": " + std::strerror(error) + kept);
    };
    int error = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        steps[i].temp = writeFresh(files[i].path, files[i].bytes, steps[i].replacing ? &steps[i].old : nullptr, error);
        if (steps[i].temp.empty()) fail(i, error);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        Step& s = steps[i];
        if (s.replacing) {
            s.backup = keepOld(files[i].path, s.old, error);
            if (s.backup.empty()) fail(i, error);
        }
        if (::rename(s.temp.c_str(), files[i].path.c_str()) != 0) fail(i, errno);
        s.temp.clear();
        s.placed = true;
    }
    for (const Step& s : steps)
        if (!s.backup.empty()) ::unlink(s.backup.c_str());
    // Make the renames lasting: flush the folders that hold the files.
    for (const NewFile& f : files) {
        int dirFd = ::open(folderOf(f.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            (void)::fsync(dirFd);
            ::close(dirFd);
        }
    }
}
