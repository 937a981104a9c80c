/*
 * Finds asset files under a list of root folders, runs the loader registered for the requested
 * type and shares the result. Roots, loaders, cached assets and remembered failures live in one
 * State behind one mutex. A load checks the cache and failures first, then locates the file,
 * checks its size, runs the loader and records the outcome. The mutex is not recursive, so code
 * holding it must not call roots(), Locate or a loader.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader load;
};

// Cache and failure keys pair the type with the path, so one path can hold assets of several
// types, and the cast in Load<T> matches what that type's loader returned.
struct State {
    std::mutex mutex; // async loads read the tables from a worker thread
    std::vector<fs::path> roots;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
    /// Loads that found a file and failed: not read (nor reported) again until the cache is cleared.
    std::set<std::pair<std::type_index, std::string>> failed;
};

// A function-local static is built on first use, so loaders can register during static
// initialization, as the text loader below does.
State& GetState() {
    static State state;
    return state;
}

// Without RAGDOLL_SOURCE_DIR the folder is relative to the process's working directory.
std::vector<fs::path> DefaultRoots() {
#ifdef RAGDOLL_SOURCE_DIR
    return {fs::path(RAGDOLL_SOURCE_DIR) / "assets"};
#else
    return {fs::path("assets")};
#endif
}

// Must stay above g_textLoaderRegistered: variables in one source file are initialized in order,
// and the registration copies this list. The empty entry matches a file named exactly like the
// resource path.
const std::vector<std::string> kTextExtensions = {".txt", ".json", ".bytes", ""};

constexpr uintmax_t kMiB = uintmax_t(1) << 20;

bool g_textLoaderRegistered = [] {
    Resources::RegisterLoader<TextAsset>(kTextExtensions, [](const ResourceFile& f) -> std::shared_ptr<const TextAsset> {
        std::ifstream in(f.file, std::ios::binary);
        // An unreadable file gives null and so counts as a failure, while an empty file gives an
        // asset with empty text. ReadAll returns an empty string for both.
        if (!in) {
            Log::Error("[Resources] cannot read " + f.file.string());
            return nullptr;
        }
        std::ostringstream s;
        s << in.rdbuf();
        return std::make_shared<TextAsset>(TextAsset{s.str()});
    });
    return true;
}();
} // namespace

std::string ResourceFile::ReadAll() const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The comparison is case-sensitive, so ".PNG" gets the final 4 MiB limit, not the 32 MiB of
// ".png".
uintmax_t Resources::MaxBytes(const fs::path& file) {
    // Far above what the game ships, far below what would stall a start-up or fill the memory.
    const std::string ext = file.extension().string();
    if (ext == ".png" || ext == ".jpg") return 32 * kMiB;
    if (ext == ".wav" || ext == ".ogg" || ext == ".mesh" || ext == ".ttf" || ext == ".otf" || ext == ".ttc") return 64 * kMiB;
    if (ext == ".json") return 16 * kMiB;
    if (ext == ".mat" || ext == ".glsl") return 1 * kMiB;
    if (ext == ".rendertexture") return 64 * 1024;
    return 4 * kMiB;  // level tables and other texts
}

// An empty list brings back the default roots at the next roots() call. The cache goes too,
// because the same path may now lead to another file.
void Resources::SetRoots(std::vector<fs::path> roots) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.roots = std::move(roots);
    s.cache.clear();
    s.failed.clear();
}

const std::vector<fs::path>& Resources::roots() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.roots.empty()) s.roots = DefaultRoots();
    return s.roots;
}

// Registering a type again replaces its extensions and loader; assets already cached for it stay.
void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.loaders[type] = {std::move(extensions), std::move(loader)};
}

bool Resources::IsSafePath(std::string_view path) {
    bool safe = !path.empty() && path.front() != '/' && path.find('\\') == std::string_view::npos &&
                path.find('\0') == std::string_view::npos && path.find(':') == std::string_view::npos;
    // Compares whole pieces between slashes: "Ui/../x" is refused because its second piece is
    // "..", while "a..b" passes as an ordinary name.
    for (size_t start = 0; safe && start <= path.size();) {
        size_t slash = path.find('/', start);
        std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece == "..") safe = false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (!safe) Log::Error("[Resources] refused resource path \"" + std::string(path) + "\": it must be relative and stay inside the asset folders");
    return safe;
}

// Root order outranks extension order: with extensions .txt then .json, "x.json" in the first root
// wins over "x.txt" in the second. The extension is appended, not substituted, so a dot inside the
// path survives.
std::optional<fs::path> Resources::Locate(std::string_view path, const std::vector<std::string>& extensions) {
    if (!IsSafePath(path)) return std::nullopt;
    for (const fs::path& root : roots()) {
        for (const std::string& ext : extensions) {
            fs::path candidate = root / (std::string(path) + ext);
            // With an error_code, a candidate that cannot be examined is skipped instead of
            // throwing.
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const void> Resources::LoadUntyped(std::type_index type, std::string_view path) {
    State& s = GetState();
    LoaderEntry loader;
    {
        // The lock covers only the table lookups. Locate takes the same mutex through roots(), and
        // a loader may itself load other resources, so the entry is copied out and the lock
        // released before either runs.
        std::lock_guard lock(s.mutex);
        auto cached = s.cache.find({type, std::string(path)});
        if (cached != s.cache.end()) return cached->second;
        if (s.failed.count({type, std::string(path)})) return nullptr;
        auto found = s.loaders.find(type);
        if (found == s.loaders.end()) {
            Log::Error("[Resources] no loader for the type asked for \"" + std::string(path) + "\"");
            return nullptr;
        }
        loader = found->second;
    }
    auto file = Locate(path, loader.extensions);
    // A missing file is not added to the failures, so a file that appears later is found without
    // clearing the cache.
    if (!file) return nullptr;
    std::shared_ptr<const void> asset;
    std::error_code ec;
    // The size is checked before the loader opens the file. A file exactly at the limit still
    // loads.
    const uintmax_t size = fs::file_size(*file, ec);
    const uintmax_t limit = MaxBytes(*file);
    if (ec) Log::Error("[Resources] cannot read " + file->string() + ": " + ec.message());
    else if (size > limit)
        Log::Error("[Resources] " + file->string() + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
                   " bytes a " + (file->extension().empty() ? std::string("text") : file->extension().string()) +
                   " resource may have; it is not loaded");
    else asset = loader.load(ResourceFile{std::string(path), *file});
    // A size error, an oversized file and a null from the loader all leave asset null and are
    // remembered as failures.
    std::lock_guard lock(s.mutex);
    if (asset) s.cache[{type, std::string(path)}] = asset;
    else s.failed.insert({type, std::string(path)});
    return asset;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto asset = Load<TextAsset>(path);
    if (!asset) return std::nullopt;
    return asset->text;
}

// A type with no loader gives an empty list without a log, unlike a load. An empty folder lists
// the roots themselves.
std::vector<std::string> Resources::List(std::type_index type, std::string_view folder) {
    std::vector<std::string> extensions;
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        auto found = s.loaders.find(type);
        if (found == s.loaders.end()) return {};
        extensions = found->second.extensions;
    }
    if (!folder.empty() && !IsSafePath(folder)) return {};
    // The set sorts the paths and merges a resource present in several roots into one entry; a
    // later load takes the file from the first root that has it.
    std::set<std::string> paths;
    for (const fs::path& root : roots()) {
        fs::path dir = root / std::string(folder);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string ext = it->path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
            // Paths are relative to the root, not to the folder, and use forward slashes, so they
            // can be passed straight to Load: "Levels/Level_001.json" loses its 5-character
            // extension and becomes "Levels/Level_001".
            fs::path rel = fs::relative(it->path(), root, ec);
            std::string resource = rel.generic_string();
            resource.resize(resource.size() - ext.size());
            paths.insert(resource);
        }
    }
    return {paths.begin(), paths.end()};
}

// Assets still held by callers stay alive through their shared_ptr, but the next load builds a new
// object. Roots and loaders are kept.
void Resources::ClearCache() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.failed.clear();
}

} // namespace engine
