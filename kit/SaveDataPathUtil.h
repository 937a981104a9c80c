#pragma once
#include <filesystem>
#include <string_view>

namespace Tovik {

/// Where the kit and the product keep their files.
class SaveDataPathUtil {
public:
    /// The application's persistent-data directory.
    static std::filesystem::path GetFolderPath();
    /// That directory joined with `relativePath`. An absolute path or one that climbs out with ".."
    /// is not joined as it stands: it is logged and reduced to its file name, so nothing is written
    /// outside the data directory.
    static std::filesystem::path MakeFullPath(std::string_view relativePath);
};

} // namespace Tovik
