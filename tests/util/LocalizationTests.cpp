/*
 * Covers text lookup, formatting, language choice and the reporting of faults in the localization
 * table. Localization and Resources are used through static calls, so their state outlives a test
 * and the fixture resets both before and after each one. Tests choose a language first and then
 * read texts, except where the lookup of an unknown key is itself the subject.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"
#include "util/Localization.h"

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoots({});
        Localization::Reset();
    }
    // The broken table test points the roots at its own temporary folder, so they are cleared here
    // as well to keep later tests away from it.
    void TearDown() override {
        engine::Resources::SetRoots({});
        Localization::Reset();
    }
};

TEST_F(LocalizationTest, TheChineseTableShowsTheGamesOwnTexts) {
    Localization::SetLanguage("zh");
    struct Case { const char* key; const char* text; } cases[] = {
        {"LevelNumber", "关卡 {0}"}, {"SoundOn", "声音：开启"}, {"SoundOff", "声音：关闭"},
        {"VibrationOn", "振动：开启"}, {"VibrationOff", "振动：关闭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Localization::Get(c.key), c.text);
    }
    EXPECT_EQ(Localization::Format("LevelNumber", "7"), "关卡 7");
}

TEST_F(LocalizationTest, EveryKeyHasEveryLanguage) {
    engine::LogCapture log;
    for (const char* key : {"LevelNumber", "SoundOn", "Language", "Cleared", "Praise1", "NoConnectionText"}) {
        std::vector<std::string> texts;
        for (const std::string& language : Localization::Languages()) {
            Localization::SetLanguage(language);
            texts.push_back(Localization::Get(key));
        }
        SCOPED_TRACE(key);
        // A missing translation shows the Chinese text, so an untranslated key can make two
        // languages agree. The first language is compared with the next two.
        EXPECT_NE(texts[0], texts[1]);
        EXPECT_NE(texts[0], texts[2]);
    }
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::Format("LevelNumber", "3"), "Level 3");
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(LocalizationTest, TheOptionWinsThenTheSettingThenTheDeviceThenChinese) {
    // Regions are ignored, so "ja_JP.UTF-8" and "en-GB" count as "ja" and "en". Unknown codes are
    // passed over at each stage: "xx" and "klingon" both fall through to "zh".
    struct Case { const char* option; const char* setting; std::vector<std::string> device; const char* chosen; } cases[] = {
        {"ja", "en", {"zh_CN.UTF-8"}, "ja"},
        {"", "en", {"ja_JP.UTF-8"}, "en"},
        {"", "", {"fr_FR.UTF-8", "ja_JP.UTF-8", "en"}, "ja"},  // the first language of ours
        {"", "", {"en-GB"}, "en"},
        {"", "", {"de_DE.UTF-8"}, "zh"},
        {"", "", {}, "zh"},
        {"xx", "klingon", {}, "zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + "|" + c.setting);
        EXPECT_EQ(Localization::Choose(c.option, c.setting, c.device), c.chosen);
    }
}

TEST_F(LocalizationTest, AMissingKeyShowsTheKeyAndIsReportedOnce) {
    engine::LogCapture log;
    EXPECT_EQ(Localization::Get("NoSuchText"), "NoSuchText");
    EXPECT_EQ(Localization::Get("NoSuchText"), "NoSuchText");
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("Ui/Localization.json"));
}

TEST_F(LocalizationTest, ABrokenTableIsReportedNamingTheFile) {
    testing_support::TempDir assets;
    // Two faults: a number where the English text belongs, and a plain string where "Bye" needs an
    // object of languages. The valid Chinese "Hello" must stay usable.
    assets.Write("Ui/Localization.json", R"({"Hello": {"zh": "你好", "en": 5}, "Bye": "see you"})");
    engine::Resources::SetRoots({assets.path()});
    // The capture starts after the roots change and still sees the errors, because the table is
    // read later, on use.
    engine::LogCapture log;
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::Get("Hello"), "你好") << "a missing language falls back to Chinese";
    EXPECT_TRUE(log.Contains("Ui/Localization.json: /Hello/en"));
    EXPECT_TRUE(log.Contains("Ui/Localization.json: /Bye"));
}

TEST_F(LocalizationTest, SwitchingLanguageRaisesTheVersionAndCycles) {
    Localization::SetLanguage("zh");
    int before = Localization::version();
    Localization::SetLanguage(Localization::NextLanguage("zh"));
    EXPECT_EQ(Localization::Current(), "en");
    EXPECT_GT(Localization::version(), before);
    EXPECT_EQ(Localization::NextLanguage("ja"), "zh");
}

} // namespace
