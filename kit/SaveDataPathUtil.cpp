/*
 * Builds file paths under the data directory from relative ones.
 */
#include "kit/SaveDataPathUtil.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace Tovik {

std::filesystem::path SaveDataPathUtil::GetFolderPath() { return engine::Device::persistentDataPath(); }

std::filesystem::path SaveDataPathUtil::MakeFullPath(std::string_view relativePath) {
    std::filesystem::path relative(relativePath);
    bool climbs = false;
    // Compares whole path parts, so "a..b" passes while "a/../b" does not.
    for (const auto& part : relative)
        if (part == "..") climbs = true;
    if (relative.is_absolute() || relative.has_root_name() || climbs) {
        engine::Log::Error("[SaveDataPathUtil.MakeFullPath] \"" + std::string(relativePath) +
                           "\" leaves the data directory; using its file name only");
        relative = relative.filename();
        // "a/.." has ".." as its file name; clearing it gives the data directory itself.
        if (relative == ".." || relative == ".") relative.clear();
    }
    return GetFolderPath() / relative;
}

} // namespace Tovik
