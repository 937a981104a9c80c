/*
 * Builds the ordered list of resource roots, ending with a built-in directory that is chosen from
 * the executable's location or, failing that, from a source or working directory.
 */
#include "engine/app/AppOptions.h"

#include <system_error>

namespace engine {

std::vector<std::filesystem::path> AppOptions::ResourceRoots() const {
    std::vector<std::filesystem::path> roots = assetDirs;
    roots.push_back(assetsRoot.empty() ? DefaultAssetsRoot() : assetsRoot);
    return roots;
}

std::filesystem::path ExecutableDirectory() {
    // With an error_code a failed link read does not throw; the empty path returned instead makes
    // DefaultAssetsRoot go straight to the source directory.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path DefaultAssetsRoot(const std::filesystem::path& exeDir, const std::filesystem::path& sourceDir) {
    std::error_code ec;
    if (!exeDir.empty() && std::filesystem::is_directory(exeDir / "assets", ec)) return exeDir / "assets";
    return sourceDir / "assets";
}

std::filesystem::path DefaultAssetsRoot() {
#ifdef RAGDOLL_SOURCE_DIR
    const std::filesystem::path sourceDir = RAGDOLL_SOURCE_DIR;
#else
    const std::filesystem::path sourceDir = std::filesystem::current_path();
#endif
    return DefaultAssetsRoot(ExecutableDirectory(), sourceDir);
}

} // namespace engine
