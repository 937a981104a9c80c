/*
 * Checks when gimmicks ask the level for a sound, without listening to any audio. The rig runs as
 * in the editor, where a play request leaves a log line, and the tests count those lines by sound
 * name. Contacts, ragdoll breaks and kills, and a button act as triggers, while the tests push the
 * unscaled clock forward by hand to get past the gaps between sounds. Two further groups cover the
 * template parser's answer to an unknown trigger and the table that gives one sound name several
 * clips.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/Collision.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/SeVariants.h"
#include "game/player/LevelRig.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/sound/ButtonSound.h"
#include "gimmicks/sound/SoundEffect.h"
#include "support/TempDir.h"

namespace {

/// The level rig in an editor run, so every Level.PlaySe request is logged.
class SoundEffectTest : public level_rig::LevelRig {
protected:
    // The flag is set after the base SetUp and before a test calls StartLevel. Without it no
    // request would be logged, and the tests that expect a count of 0 would pass for the wrong
    // reason.
    void SetUp() override {
        LevelRig::SetUp();
        Data::game->editorRun = true;
    }

    // Parents the sound to the level and fills in its fields before StartLevel runs. The object
    // takes the sound's name too.
    SoundEffect* AddSound(const std::string& seName, SoundEffect::When on) {
        auto* sound = scene.CreateGameObject(seName, &level->transform()).AddComponent<SoundEffect>();
        sound->seName = seName;
        sound->on = on;
        return sound;
    }

    // Compares the whole text, so a request for "Hit2" doesn't count as "Hit". Each comparison
    // adds 0 or 1.
    int Requests(const std::string& seName) const {
        int count = 0;
        for (const auto& m : log.messages()) count += m.text == "[Level.SePlay] " + seName;
        return count;
    }

    /// Lets real time pass, as the sound gaps count it.
    void Wait(float seconds) { engine::Time::unscaledTime += seconds; }

    // Impulse is force times time, so a force acting for one physics step of kStep seconds gives
    // force * kStep.
    static engine::Collision Hit(float force) {
        engine::Collision contact;
        contact.impulse = {0, force * kStep, 0};
        return contact;
    }
};

TEST_F(SoundEffectTest, ContactForceSetsTheStrength) {
    SoundEffect sound;
    sound.minForce = 100;
    sound.fullForce = 500;
    // Between the two limits the strength rises linearly: (300 - 100) / (500 - 100) = 0.5. Below
    // minForce it is -1, which keeps "no sound" apart from the 0 of a contact exactly at the
    // limit, and above fullForce it stays at 1.
    struct Case { float force, strength; } cases[] = {{99, -1}, {100, 0}, {300, 0.5f}, {500, 1}, {5000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        EXPECT_NEAR(sound.Strength(c.force), c.strength, 1e-5f);
    }
}

TEST_F(SoundEffectTest, AContactPlaysOnlyAboveItsForceAndOncePerInterval) {
    SoundEffect* sound = AddSound("Stab", SoundEffect::When::Contact);
    sound->minForce = 100;
    StartLevel();
    sound->OnCollisionEnter(Hit(50));
    EXPECT_EQ(Requests("Stab"), 0);
    sound->OnCollisionEnter(Hit(150));
    sound->OnCollisionEnter(Hit(900));  // the same moment: one sound
    EXPECT_EQ(Requests("Stab"), 1);
    // The extra hundredth of a second keeps float rounding from leaving the clock just short of
    // the interval.
    Wait(sound->interval + 0.01f);
    sound->OnCollisionEnter(Hit(900));
    EXPECT_EQ(Requests("Stab"), 2);
}

TEST_F(SoundEffectTest, ABreakSoundsWhenAJointComesLooseNotWhenADeadRagdollIsBrokenAgain) {
    ActiveRagdoll* ragdoll = AddRagdoll("Ragdoll", {0, 1, 0});
    player->ragdolls.emplace_back(ragdoll);
    AddSound("Break", SoundEffect::When::Break);
    AddSound("Cheer", SoundEffect::When::Kill);
    StartLevel();

    GimmickUtil::KillRagdoll(*ragdoll);
    ragdoll->killed = true;
    // The break and the kill are picked up when the level events update, so this loop has to run
    // before the requests are counted.
    for (auto& event : level->levelEvents) event->ManualUpdate();
    EXPECT_EQ(Requests("Break"), 1) << "a whole ragdoll breaking at once is one crack";
    EXPECT_EQ(Requests("Cheer"), 1);

    // Moves the clock on, so the unchanged counts below can't be put down to a gap that is still
    // running.
    Wait(1);
    GimmickUtil::KillRagdoll(*ragdoll);  // every later deadly contact breaks it again
    for (auto& event : level->levelEvents) event->ManualUpdate();
    EXPECT_EQ(Requests("Break"), 1);
    EXPECT_EQ(Requests("Cheer"), 1) << "a ragdoll is killed once";
    EXPECT_GT(level->breakCount, 3) << "the breaks themselves still count";
}

TEST_F(SoundEffectTest, SoundOffSilencesTheComponentsAndTheButtonFunction) {
    Data::user->sound = false;
    SoundEffect* sound = AddSound("Hit", SoundEffect::When::Contact);
    auto* button = scene.CreateGameObject("Button", &level->transform()).AddComponent<ButtonSound>();
    button->seName = "Pop";
    StartLevel();
    sound->OnCollisionEnter(Hit(5000));
    button->DoFunction();
    EXPECT_EQ(Requests("Hit") + Requests("Pop"), 0);

    Data::user->sound = true;
    // Keeps any gap counted from the silent press from holding back this one.
    Wait(1);
    button->DoFunction();
    EXPECT_EQ(Requests("Pop"), 1);
}

TEST(SoundEffectTemplate, AnUnknownTriggerNamesTheFileAndTheChoices) {
    engine::LogCapture log;
    auto bad = engine::Template::Parse(
        R"({"name": "Spikes", "components": [{"type": "SoundEffect", "seName": "Stab", "on": "explode"}]})", "Levels/Bad",
        "Levels/Bad.json");
    // A trigger that isn't known fails the whole template, not just its component.
    EXPECT_EQ(bad, nullptr);
    EXPECT_TRUE(log.Contains("Levels/Bad.json")) << "the file is named";
    EXPECT_TRUE(log.Contains("ragdollHit")) << "the choices are listed";
    EXPECT_TRUE(log.Contains("\"explode\""));
}

TEST(SeVariantsTest, PicksOnlyTheKindsOwnVariants) {
    SeVariants variants;
    variants.Set("Hit", 3);
    std::set<std::string> picked;
    // If the three clips are equally likely, the chance that 200 picks miss one is about 3 *
    // (2/3)^200, far too small to make the test flaky.
    for (int i = 0; i < 200; ++i) picked.insert(variants.Pick("Hit"));
    EXPECT_EQ(picked, (std::set<std::string>{"Hit", "Hit2", "Hit3"}));
    EXPECT_EQ(variants.Pick("Clear"), "Clear") << "a name without variants is its own clip";
    EXPECT_EQ(variants.All("Hit").size(), 3u);
}

TEST(SeVariantsTest, AMalformedTableIsReportedOnceAndMeansNoVariants) {
    testing_support::TempDir assets;
    assets.Write("Sounds/Variants.json", R"({"Hit": 3, "Zap": -2, "Pop": "many"})");
    engine::Resources::SetRoots({assets.path()});
    engine::LogCapture log;
    SeVariants variants = SeVariants::Load();
    EXPECT_EQ(variants.Count("Hit"), 3);
    // A rejected entry falls back to 1, the plain clip alone, and leaves the valid "Hit" entry as
    // it is.
    EXPECT_EQ(variants.Count("Zap"), 1);
    // One error for the negative count and one for the text.
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
    EXPECT_TRUE(log.Contains("Sounds/Variants.json: /Zap"));
    // The roots are shared by the whole process, so they are cleared here to keep later tests from
    // looking in this test's folder.
    engine::Resources::SetRoots({});
}

}  // namespace
