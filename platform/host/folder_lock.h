// One writer of a maps folder at a time, for the steps of a save that must go
// together: choosing a map's number, writing its map file, writing its record.
// On the desktop an advisory lock (flock) on a lock file of ours in the folder;
// in the browser the page's lock shared by every tab of the site, which also
// brings in what other tabs stored before it returns. The formats of the map
// files and the index do not change.
#pragma once

#include <string>

constexpr const char* FolderLockFileName = ".kelvane.lock";

enum class FolderLock {
    Held,       // this process holds the folder until unlockFolder
    Busy,       // another writer held it for the whole wait: do not write
    Unguarded,  // the folder offers no lock (a read-only folder): writes go ahead alone
};

// Takes the folder's lock, waiting up to waitMs for another writer to let go.
// Nested calls in one process count: only the outermost unlock lets go.
FolderLock lockFolder(const std::string& folder = ".", int waitMs = 10000);
void unlockFolder();

// Holds the lock for a scope; held() is false when the folder was busy.
struct FolderLockScope {
    FolderLock state;
    explicit FolderLockScope(const std::string& folder = ".", int waitMs = 10000) : state(lockFolder(folder, waitMs)) {}
    ~FolderLockScope() {
        if (state == FolderLock::Held) unlockFolder();
    }
    FolderLockScope(const FolderLockScope&) = delete;
    FolderLockScope& operator=(const FolderLockScope&) = delete;
    bool busy() const { return state == FolderLock::Busy; }
};
