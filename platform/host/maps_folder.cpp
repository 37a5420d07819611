/*
 * Picks the maps folder from environment values and moves into it, creating it first when missing.
 */
#include "platform/host/maps_folder.h"

#include <filesystem>
#include <string_view>
#include <system_error>

std::optional<std::string> chosenMapsFolder(const char* maps, const char* start, const char* home) {
    if (maps && *maps) return std::string(maps);
    // KELVANE_MAPS wins over a menu start; a menu start with a null or empty HOME stays in the
    // current folder.
    if (start && std::string_view(start) == "menu" && home && *home)
        return (std::filesystem::path(home) / MenuMapsFolder).string();
    return std::nullopt;
}

std::optional<std::string> enterMapsFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder is entered only when creating it reported no error.
    if (!ec) std::filesystem::current_path(folder, ec);
    if (ec) return folder + ": " + ec.message();
    return std::nullopt;
}
