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

/// Removes the temporary files that interrupted atomic writes left in `dir` (a kill inside a
/// write leaves one): names "<file>.tmp-<pid>-<n>" whose process is no longer running. Returns
/// how many went. Quiet when the directory does not exist or cannot be listed.
int SweepStaleTemporaries(const std::filesystem::path& dir);

/// Keeps `content`, the unreadable text of `original`, beside it as
/// "<original>.damaged-YYYYMMDD-HHMMSS" (UTC), so that a person can still repair what a reader
/// is about to replace with defaults. Returns the copy's path, or empty (with `error` set) when
/// it cannot be written.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& original, std::string_view content,
                                      std::string* error = nullptr);

/// Renames `original` itself to the damaged copy's name (for a file too large to copy or read).
/// Returns the new path, or empty (with `error` set) when it cannot be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& original, std::string* error = nullptr);

} // namespace engine
