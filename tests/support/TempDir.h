#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

/// A fresh directory under the system temp dir, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    /// Writes `content` to `relative` (creating folders) and returns the full path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;
    std::string Read(std::string_view relative) const;

private:
    std::filesystem::path _path;
};

} // namespace testing_support
