/*
 * Writes broken and valid settings files into a temporary resource root and checks the number a
 * lookup returns and the errors it logs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "kit/KitSettings.h"
#include "support/TempDir.h"

namespace {

struct KitSettingsTest : ::testing::Test {
    testing_support::TempDir assets;
    // Initialised before the constructor body replaces the roots, so it holds the earlier ones for
    // the destructor to put back.
    std::vector<std::filesystem::path> saved = engine::Resources::roots();
    KitSettingsTest() { engine::Resources::SetRoots({assets.path()}); }
    ~KitSettingsTest() override { engine::Resources::SetRoots(saved); }
};

} // namespace

TEST_F(KitSettingsTest, ABrokenSettingsFileGivesTheDefaultsAndOneErrorNamingIt) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"not JSON", "{\"analytics\": {", "not valid JSON"},
        {"not an object", "[1, 2]", "one JSON object"},
        // Found by hand beside the fuzzer: a section is handed out as a copy, which recursed.
        {"nested too deep", "{\"analytics\": {\"checkDelay\": " + std::string(300000, '[') + std::string(300000, ']') + "}}",
         "nested more than 1024 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a file loaded in an earlier case could be served from the cache.
        engine::Resources::ClearCache();
        assets.Write("Tovik/Settings.json", c.text);
        // A fresh capture for each case, so the count of one covers the section and number lookups
        // of that case together.
        engine::LogCapture log;
        nlohmann::json analytics = Tovik::KitSettings::Section("analytics");
        EXPECT_EQ(Tovik::KitSettings::GetNumber(analytics, "analytics", "checkDelay", 0.2), 0.2);
        ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("Settings.json")) << log.messages()[0].text;
        EXPECT_TRUE(log.Contains(c.error)) << log.messages()[0].text;
    }
    engine::Resources::ClearCache();
    assets.Write("Tovik/Settings.json", R"({"analytics": {"checkDelay": 0.5}})");
    // The 0.5 from the file differs from the default of 0.2, which proves that the file was read
    // and that earlier failures don't stick.
    EXPECT_EQ(Tovik::KitSettings::GetNumber(Tovik::KitSettings::Section("analytics"), "analytics", "checkDelay", 0.2), 0.5);
}
