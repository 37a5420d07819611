/*
 * Answers the program's questions about the display and about files. resolveFileName keeps a path
 * that exists as given. Otherwise it takes the entry in the path's folder whose name matches
 * ignoring case, and for a bare name being read it also tries the folder set by
 * setFallbackDataFolder. fileExists trims the name and opens what it resolves to.
 */
#include "platform/probes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cctype>
#include <vector>

#include "platform/backend.h"

// Answers -1 for present and 0 for absent, the same values fileExists gives for found and not
// found.
std::int16_t vgaPresent() { return backendDisplayPresent() ? -1 : 0; }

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
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (lowerCase(entry->d_name) == wanted) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());  // the same choice on every run
    return matches.front();
}

}  // namespace

std::string resolveFileName(std::string_view name, NameUse use) {
    std::string path(name);
    struct stat st {};
    // lstat is used, so any existing path, even a dangling symbolic link, is kept unchanged
    // without a folder search.
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return path;
    auto slash = path.rfind('/');
    // E.g. "/x" searches "/", "a/b" searches "a", and "b" searches ".".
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
    // The name ends at its first NUL and is cut to 79 characters before it is resolved.
    auto end = name.find('\0');
    if (end != std::string_view::npos) name = name.substr(0, end);
    if (name.size() > 79) name = name.substr(0, 79);
    if (name.empty()) return 0;
    std::string path = resolveFileName(name, use);
    // O_NONBLOCK keeps the open of a FIFO from blocking; anything that opens and is not a
    // directory counts as existing.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular ? -1 : 0;
}
