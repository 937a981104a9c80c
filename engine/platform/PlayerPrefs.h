#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The key-value preference store: strings, 32-bit integers and floats under text keys, kept in
/// one JSON file (`prefs.json` in Device::configPath()) that Save replaces atomically. Values
/// live in memory from the first access; nothing reaches the disk before Save (the Application
/// also saves when its run ends). A getter of the wrong type for a key returns the default. A
/// damaged file keeps the entries read whole before the fault (one error names the file and the
/// fault, and a dated copy of it stays beside it); the next Save writes them back as a sound file.
/// Main thread only.
class PlayerPrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store when it has changed since it was read or last saved. False (and an error
    /// log naming the file) when the file cannot be written; the values stay in memory.
    static bool Save();

    /// Where the store lives now.
    static std::filesystem::path filePath();
    /// Drops the values in memory, so that the next access reads the file again (a new run, in tests).
    static void Reload();
};

} // namespace engine
