#include "platform/host/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/pc/probes.h"

std::optional<std::string> installedShareFolder(const std::string& exePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // the real file, so that a link to the program elsewhere still finds its data
    fs::path exe = fs::weakly_canonical(exePath, ec);
    if (ec || exe.empty()) return std::nullopt;
    const fs::path folder = exe.parent_path();
    // PREFIX/bin/PROGRAM, then PREFIX/libexec/kelvane/PROGRAM
    const fs::path prefixes[] = {folder.parent_path(), folder.parent_path().parent_path()};
    for (const fs::path& prefix : prefixes) {
        fs::path data = prefix / "share" / "kelvane";
        if (fs::is_regular_file(data / "files.lst", ec)) return data.string();
    }
    return std::nullopt;
}

std::optional<std::string> installedDataFolder(const std::string& exePath) {
    auto data = installedShareFolder(exePath);
    if (!data) return std::nullopt;
    // a folder that holds its own data files keeps using them
    if (fileExists("files.lst", NameUse::Write)) return std::nullopt;
    return data;
}
