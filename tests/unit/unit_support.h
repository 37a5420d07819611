// Shared pieces of the unit tests: a scratch working folder and file writing.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace unit {

// Makes a fresh folder the current one for the life of the object.
struct InScratchFolder {
    std::filesystem::path dir, previous;
    InScratchFolder() {
        previous = std::filesystem::current_path();
        std::random_device rd;
        do dir = std::filesystem::temp_directory_path() / ("kvunit-" + std::to_string(rd()));
        while (!std::filesystem::create_directory(dir));
        std::filesystem::current_path(dir);
    }
    ~InScratchFolder() {
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace unit
