/*
 * Points the file services at memory files and silences standard output on the first call only.
 * Every call empties the memory files, so each fuzz input starts from nothing.
 */
#include "memory_folder.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/file_system.h"

void enterMemoryFolder() {
    static bool quiet = false;
    if (!quiet) {
        quiet = true;
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        useMemoryFiles();
    }
    clearMemoryFiles();
}

void putFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    putMemoryFile(name, {data, size});
}
