#include "platform/pc/probes.h"

#include <algorithm>
#include <optional>
#include <cctype>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/host/file_system.h"
#include "platform/pc/truth.h"

std::int16_t vgaPresent() { return backendDisplayPresent() ? Yes : No; }

namespace {

std::string fallback;

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

namespace {

// The entry of the folder whose name matches ignoring letter case, if any.
std::optional<std::string> matchInFolder(const std::string& folder, const std::string& base) {
    std::string wanted = lowerCase(base);
    std::vector<std::string> matches;
    for (auto& entry : folderEntries(folder))
        if (lowerCase(entry) == wanted) matches.push_back(std::move(entry));
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());  // the same choice on every run
    return matches.front();
}

}  // namespace

std::string resolveFileName(std::string_view name, NameUse use) {
    std::string path(name);
    if (path.empty() || nameTaken(path)) return path;
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto match = matchInFolder(folder, base))
        return slash == std::string::npos ? *match : path.substr(0, slash + 1) + *match;
    const std::string& data = fallbackDataFolder();
    if (use == NameUse::Read && slash == std::string::npos && !data.empty()) {
        if (auto match = matchInFolder(data, base)) return data + "/" + *match;
    }
    return path;
}

void setFallbackDataFolder(const std::string& folder) { fallback = folder; }

const std::string& fallbackDataFolder() { return fallback; }

std::int16_t fileExists(std::string_view name, NameUse use) {
    auto end = name.find('\0');
    if (end != std::string_view::npos) name = name.substr(0, end);
    if (name.size() > 79) name = name.substr(0, 79);
    if (name.empty()) return No;
    // Only a regular file is there for the program: a pipe or a device would
    // make the read that follows wait forever.
    return regularFileReadable(resolveFileName(name, use)) ? Yes : No;
}
