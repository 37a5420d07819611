/*
 * Gives a fuzz target its own disk state: on the first call, a fresh folder under /tmp becomes the
 * current folder and standard output is silenced. writeFuzzFile then creates or truncates whole
 * files there.
 */
#include "fuzzing_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

void enterFuzzFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/kvfuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so folder must be a writable array. Any failure aborts
    // the process.
    if (!::mkdtemp(folder) || ::chdir(folder) != 0) std::abort();
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

void writeFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}
