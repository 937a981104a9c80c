/*
 * Reads, writes and deletes small files below the data directory. The public calls check their
 * path with IsSafePath before FullPath joins it to the directory; the private helpers rely on
 * their callers having done so. A failed write throws, while a refused path or a failed read is
 * logged and yields nothing. The typed Save and Load templates in the header build on the text
 * versions here and on the damage reports.
 */
#include "game/flow/SaveDataUtil.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Device.h"

namespace fs = std::filesystem;

std::filesystem::path SaveDataUtil::dataPath() { return engine::Device::persistentDataPath(); }

bool SaveDataUtil::IsSafePath(std::string_view path) {
    bool safe = !path.empty() && !fs::path(path).has_root_path();
    // Compares whole pieces between slashes, so "a/../b" is refused while "a..b" passes.
    for (size_t start = 0; safe && start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") safe = false;
        start = end + 1;
    }
    if (!safe)
        engine::Log::Error("[SaveDataUtil] refused the path \"" + std::string(path) +
                           "\": it must be relative to the data directory and stay inside it");
    return safe;
}

fs::path SaveDataUtil::FullPath(std::string_view path) { return dataPath() / fs::path(path); }

bool SaveDataUtil::Exists(std::string_view path) {
    if (!IsSafePath(path)) return false;
    // With an error code a failed query counts as "no file" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(FullPath(path), ec);
}

void SaveDataUtil::Save(std::string_view path, std::string_view text) {
    if (!IsSafePath(path)) return;
    fs::path file = FullPath(path);
    std::error_code ec;
    // Folders that already exist are not an error, so repeated saves pass through.
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot create the folder of \"" + file.string() + "\": " + ec.message());

    std::string content;
    content.reserve(text.size() + 1);
    content.append(text).push_back('\n');
    std::string error;
    if (!engine::WriteFileAtomically(file, content, &error)) throw std::runtime_error(error);
}

std::optional<std::string> SaveDataUtil::Load(std::string_view path) {
    if (!IsSafePath(path)) return std::nullopt;
    fs::path file = FullPath(path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        engine::Log::Error("次のファイルが存在しません: " + file.string());
        return std::nullopt;
    }
    // Checked before any reading. The limit is 4 << 20 = 4194304 bytes, and a file of exactly that
    // size is still read; if the size cannot be found out, the read goes ahead.
    if (const uintmax_t bytes = fs::file_size(file, ec); !ec && bytes > kMaxBytes) {
        // Not a file of ours: reading it would cost the memory, replacing it would lose it.
        std::string error;
        fs::path aside = engine::MoveDamagedAside(file, &error);
        LogReadError(path, ("the file is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxBytes) +
                            " a save file may be; " + (aside.empty() ? "it could not be moved aside: " + error : "it is moved aside as " + aside.string())));
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored, so the text comes back with the line feed that Save
    // added.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogReadError(path, "the file cannot be opened");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SaveDataUtil::Delete(std::string_view path) {
    if (!IsSafePath(path)) return;
    std::error_code ec;
    fs::path file = FullPath(path);
    // A folder at this path is left alone, and a failed removal is silently ignored.
    if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
}

void SaveDataUtil::LogReadError(std::string_view path, const std::string& problem) {
    engine::Log::Error("[SaveDataUtil.Load] " + FullPath(path).string() + ": " + problem);
}

// Problems "a" and "b" with the members "x" and "y" kept give: a; b; kept "x", "y" from it.
std::string SaveDataUtil::DescribeSalvage(const std::vector<std::string>& problems, const std::vector<std::string>& kept) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    if (kept.empty()) return text + "; nothing of it could be kept";
    text += "; kept";
    for (size_t i = 0; i < kept.size(); ++i) text += (i == 0 ? " \"" : ", \"") + kept[i] + "\"";
    return text + " from it";
}

void SaveDataUtil::KeepDamaged(std::string_view path, std::string_view text, const std::string& problem) {
    std::string error;
    // The copy is made before logging, so that one message can tell both the problem and where the
    // copy went, or why there is none.
    fs::path copy = engine::KeepDamagedCopy(FullPath(path), text, &error);
    std::string kept = copy.empty() ? "; no copy of it could be kept: " + error : "; the damaged file is kept as " + copy.string();
    engine::Log::Error("[SaveDataUtil.Load] " + FullPath(path).string() + ": " + problem + kept);
}

// The sweep covers the whole folder that holds the path, not just leftovers of this one file.
void SaveDataUtil::SweepTemporaries(std::string_view path) {
    if (!IsSafePath(path)) return;
    engine::SweepStaleTemporaries(FullPath(path).parent_path());
}
