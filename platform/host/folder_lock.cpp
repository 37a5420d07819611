#include "platform/host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/host/file_system.h"

#ifdef __EMSCRIPTEN__
// The page's half (kelvane_library.js): waits for the site's lock, then reads
// in what other tabs stored; returns 0 when held, 1 when busy, 2 when the
// browser offers no lock.
extern "C" int kv_lock_folder(int waitMs);
extern "C" void kv_unlock_folder();
#endif

namespace {

int lockFd = -1;
int depth = 0;

#ifndef __EMSCRIPTEN__
// The lock file, opened never through a link and only when it is a regular
// file; -1 when the folder cannot hold one.
int openLockFile(const std::string& folder) {
    std::string path = (folder.empty() ? std::string(".") : folder) + "/" + FolderLockFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // a read-only folder or lock file still locks when the file is there
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

}  // namespace

FolderLock lockFolder(const std::string& folder, int waitMs) {
    if (depth > 0) {
        ++depth;
        return FolderLock::Held;
    }
    if (usingMemoryFiles()) {
        depth = 1;
        return FolderLock::Held;
    }
#ifdef __EMSCRIPTEN__
    (void)folder;
    int answer = kv_lock_folder(waitMs);
    if (answer == 1) return FolderLock::Busy;
    if (answer == 2) return FolderLock::Unguarded;
    depth = 1;
    return FolderLock::Held;
#else
    int fd = openLockFile(folder);
    if (fd < 0) return FolderLock::Unguarded;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {  // a file system without locks
            ::close(fd);
            return FolderLock::Unguarded;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            return FolderLock::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    lockFd = fd;
    depth = 1;
    return FolderLock::Held;
#endif
}

void unlockFolder() {
    if (depth == 0 || --depth > 0) return;
#ifdef __EMSCRIPTEN__
    if (!usingMemoryFiles()) kv_unlock_folder();
#else
    if (lockFd >= 0) {
        ::flock(lockFd, LOCK_UN);
        ::close(lockFd);
    }
#endif
    lockFd = -1;
}
