#include "platform/host/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/pc/probes.h"

std::optional<std::string> installedDataFolder(const std::string& exePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(exePath, ec);
    if (ec || exe.empty()) return std::nullopt;
    fs::path data = exe.parent_path().parent_path() / "share" / "kelvane";
    if (!fs::is_regular_file(data / "files.lst", ec)) return std::nullopt;
    // a folder that holds its own data files keeps using them
    if (fileExists("files.lst", NameUse::Write)) return std::nullopt;
    return data.string();
}
