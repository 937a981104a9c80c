#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// A text resource (level tables, build version, settings).
struct TextAsset {
    std::string text;
};

/// What a loader gets: the resource path asked for and the file that holds it.
struct ResourceFile {
    std::string resourcePath;     ///< "Levels/Level_001"
    std::filesystem::path file;   ///< the file found under one of the roots
    std::string ReadAll() const;  ///< whole file as bytes; empty when it cannot be read
};

/// Loads assets by resource path ("Ui/LevelUi", no extension) from the asset roots: the roots
/// given with `--assets` first, then the game's own assets/ folder. Loaded assets are cached and
/// shared read-only. A missing resource gives null without a log (callers name what they missed);
/// a file that exists but does not load gets one error from its loader naming the file, and is
/// not tried again until the cache is cleared. A file larger than its kind allows (MaxBytes) is
/// not read at all: one error names it.
class Resources {
public:
    using Loader = std::function<std::shared_ptr<const void>(const ResourceFile&)>;

    /// Replaces the search roots, searched in order. Clears the cache.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& roots();

    /// Registers how to load T, and which file extensions (".json") hold it, tried in order.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<const T>(const ResourceFile&)> load) {
        RegisterLoader(typeid(T), std::move(extensions),
                       [load = std::move(load)](const ResourceFile& f) -> std::shared_ptr<const void> { return load(f); });
    }
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

    /// The asset at `path`, or null when there is none (or its path is unsafe, which is logged).
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return std::static_pointer_cast<const T>(LoadUntyped(typeid(T), path));
    }
    /// Every asset of type T directly inside `folder` (and below it), sorted by resource path.
    template <class T>
    static std::vector<std::pair<std::string, std::shared_ptr<const T>>> LoadAll(std::string_view folder) {
        std::vector<std::pair<std::string, std::shared_ptr<const T>>> out;
        for (auto& path : List(typeid(T), folder))
            if (auto asset = Load<T>(path)) out.emplace_back(path, asset);
        return out;
    }
    /// Starts loading on a worker thread; poll the future (wait_for(0)) each frame.
    template <class T>
    static std::shared_future<std::shared_ptr<const T>> LoadAsync(std::string_view path) {
        std::string p(path);
        return std::async(std::launch::async, [p] { return Load<T>(p); }).share();
    }

    /// The text resource at `path` (".txt", ".json", ".bytes" or no extension).
    static std::optional<std::string> LoadText(std::string_view path);

    /// Whether a resource path stays inside the roots: relative, no "..", no backslashes.
    /// Logs an error naming the path when not.
    static bool IsSafePath(std::string_view path);
    /// The file holding `path` with one of `extensions`, searched root by root.
    static std::optional<std::filesystem::path> Locate(std::string_view path, const std::vector<std::string>& extensions);
    /// Resource paths of every file of a type under `folder`.
    static std::vector<std::string> List(std::type_index type, std::string_view folder);

    /// Clears loaded assets and remembered failures.
    static void ClearCache();
    /// The largest file a resource of this file's kind (by extension) may be, in bytes.
    static uintmax_t MaxBytes(const std::filesystem::path& file);

private:
    static std::shared_ptr<const void> LoadUntyped(std::type_index type, std::string_view path);
};

} // namespace engine
