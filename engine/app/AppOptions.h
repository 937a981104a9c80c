#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// How this run was asked to behave: the parsed command line. Plain data; tests fill it directly.
struct AppOptions {
    bool headless = false;                  ///< no window and no GL
    bool offscreen = false;                 ///< render without a window (screenshots in tests)
    int frames = 0;                         ///< run this many frames, then exit 0; 0 runs until quit
    std::optional<float> fixedDt;           ///< every frame lasts this many seconds (deterministic runs)
    std::filesystem::path dataDir;          ///< replaces the persistent-data and config directories when set
    std::vector<std::filesystem::path> assetDirs;  ///< extra resource roots, searched before the built-in one
    std::filesystem::path assetsRoot;       ///< the built-in assets/ directory; empty: DefaultAssetsRoot()
    std::optional<uint32_t> seed;           ///< seed of Random; unseeded runs draw one
    std::optional<int> level;               ///< level to start at (the game reads it)
    bool editor = false;                    ///< an editor run (diagnostic logs, debug keys)
    std::filesystem::path screenshot;       ///< write a PNG of the last frame here
    bool autoplay = false;                  ///< a bot plays
    bool offline = false;                   ///< the device reports no internet
    bool verbose = false;                   ///< log every frame's work
    bool gles = false;                      ///< an OpenGL ES 3.0 context, as on phones, instead of desktop GL 3.3 core
    int width = 0;                          ///< window (points) or offscreen/headless (pixels) size; 0: the host's own
    int height = 0;                         ///<   (a 540x960 window, a 1080x1920 headless screen)
    /// Insets of the screen's safe area in pixels (left, top, right, bottom), as a notched phone
    /// reports them; unset: the platform's (none on a desktop).
    std::optional<std::array<float, 4>> safeArea;
    std::string language;                   ///< language of the texts ("zh", "en", "ja"); empty: the setting or the device's

    /// Where resources are looked up, in search order: assetDirs, then the built-in root.
    std::vector<std::filesystem::path> ResourceRoots() const;
};

/// The built-in assets/ directory: `<exe dir>/assets` when it exists (an installed game), else
/// `<source dir>/assets` (a build tree).
std::filesystem::path DefaultAssetsRoot();
/// The same choice from explicit directories.
std::filesystem::path DefaultAssetsRoot(const std::filesystem::path& exeDir, const std::filesystem::path& sourceDir);
/// The directory of the running executable (empty when it cannot be told).
std::filesystem::path ExecutableDirectory();

} // namespace engine
