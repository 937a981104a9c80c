#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replaces `path` with `content` so that a crash or power loss leaves either the old file or the
/// new one, never a torn mix: the text goes to a temporary file in the same directory, is flushed
/// to disk, and is then renamed over the target. The directory must exist. On failure the
/// temporary file is removed, the target is untouched, and `error` (when given) says what failed,
/// naming the file. The save file and the preference store are written through this.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

} // namespace engine
