/*
 * Checks the humanoid bone numbering and the loading and sampling of JSON animation clips. Clip
 * texts go through one helper into AnimationClip::Parse, which gives back a clip or, for bad text,
 * null and one logged error. Sampling takes two steps: WrapTime brings a time into the clip, then
 * SampleRotation or SamplePosition reads a track at the result. The same swing is loaded once
 * looping and once not, so a single table can show where the two differ.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Log.h"
#include "engine/math/MathTestUtil.h"

using namespace engine;
using engine::test::Near;
using engine::test::SameRotation;

TEST(HumanBodyBonesTest, NumberingAndNamesFollowTheStandardOrder) {
    struct Case { HumanBodyBones bone; int number; const char* name; };
    // Both ends of each run of finger bones are pinned, so a bone added inside a run shifts a
    // number checked here: the left hand takes 24 to 38, the right 39 to 53. UpperChest follows
    // them at 54 and does not sit beside Chest at 8.
    const Case cases[] = {
        {HumanBodyBones::Hips, 0, "Hips"},
        {HumanBodyBones::LeftFoot, 5, "LeftFoot"},
        {HumanBodyBones::RightFoot, 6, "RightFoot"},
        {HumanBodyBones::Spine, 7, "Spine"},
        {HumanBodyBones::Chest, 8, "Chest"},
        {HumanBodyBones::Head, 10, "Head"},
        {HumanBodyBones::LeftHand, 17, "LeftHand"},
        {HumanBodyBones::RightHand, 18, "RightHand"},
        {HumanBodyBones::Jaw, 23, "Jaw"},
        {HumanBodyBones::LeftThumbProximal, 24, "LeftThumbProximal"},
        {HumanBodyBones::LeftLittleDistal, 38, "LeftLittleDistal"},
        {HumanBodyBones::RightThumbProximal, 39, "RightThumbProximal"},
        {HumanBodyBones::RightLittleDistal, 53, "RightLittleDistal"},
        {HumanBodyBones::UpperChest, 54, "UpperChest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.bone), c.number);
        EXPECT_EQ(HumanBodyBoneName(c.bone), c.name);
        EXPECT_EQ(HumanBodyBoneFromName(c.name), c.bone);
    }
    EXPECT_EQ(int(HumanBodyBones::LastBone), 55);
    // The round trip over the whole range catches a missing or doubled name: two bones sharing one
    // name could not both come back as themselves.
    for (int i = 0; i < kHumanBoneCount; ++i) EXPECT_EQ(HumanBodyBoneFromName(HumanBodyBoneName(HumanBodyBones(i))), HumanBodyBones(i));
    // LastBone only marks the end of the range, so its name is no bone. Lookup also minds upper
    // and lower case.
    EXPECT_FALSE(HumanBodyBoneFromName("LastBone"));
    EXPECT_FALSE(HumanBodyBoneFromName("hips"));
}

namespace {
std::shared_ptr<const AnimationClip> ParseClip(const std::string& text) {
    return AnimationClip::Parse(text, "Animations/Test", "assets/Animations/Test.json");
}

// A printf pattern whose one %s takes the loop flag; a literal percent sign added here would have
// to be doubled. The middle key has no position, which leaves the track with three rotation keys
// but two position keys.
const char* kSwing = R"({
    "length": 4, "loop": %s,
    "tracks": [ { "bone": "Chest", "keys": [
        { "time": 1, "rotation": [0, 0, 0],  "position": [0, 0, 0] },
        { "time": 2, "rotation": [0, 90, 0] },
        { "time": 3, "rotation": [0, 0, 0],  "position": [0, 2, 0] } ] } ]
})";

std::shared_ptr<const AnimationClip> Swing(bool loop) {
    char text[512];
    std::snprintf(text, sizeof text, kSwing, loop ? "true" : "false");
    return ParseClip(text);
}
} // namespace

TEST(AnimationClipTest, SamplesKeysInterpolatesBetweenThemAndHoldsOrWrapsOutside) {
    auto once = Swing(false);
    auto looped = Swing(true);
    ASSERT_TRUE(once && looped);
    EXPECT_EQ(once->name, "Test");
    const auto& track = once->tracks[0];
    EXPECT_EQ(track.bone, HumanBodyBones::Chest);
    ASSERT_EQ(track.rotations.size(), 3u);
    ASSERT_EQ(track.positions.size(), 2u);

    // Looped, the way from the key at 3 round to the key at 1 lasts 2 s of the 4 s clip. At 3.5 a
    // quarter of it is done, so the height is 2 * 0.75 = 1.5; at 0.5 three quarters are done,
    // giving 0.5. Yaw is 0 at both keys and stays 0 between them.
    struct Case { float time; float onceYaw; float loopYaw; float onceHeight; float loopHeight; };
    const Case cases[] = {
        {1.0f, 0, 0, 0, 0},          // on a key
        {2.0f, 90, 90, 1, 1},        // on a key of rotation only: position interpolates between its own keys
        {1.5f, 45, 45, 0.5f, 0.5f},  // slerp half-way
        {2.5f, 45, 45, 1.5f, 1.5f},
        {0.5f, 0, 0, 0, 0.5f},       // before the first key: held, or coming round from the last
        {3.5f, 0, 0, 2, 1.5f},       // after the last key: held, or going round to the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_TRUE(SameRotation(once->SampleRotation(track, once->WrapTime(c.time)), Quaternion::Euler(0, c.onceYaw, 0), 1e-3f));
        EXPECT_TRUE(SameRotation(looped->SampleRotation(track, looped->WrapTime(c.time)), Quaternion::Euler(0, c.loopYaw, 0), 1e-3f));
        EXPECT_NEAR(once->SamplePosition(track, once->WrapTime(c.time)).y, c.onceHeight, 1e-5f);
        EXPECT_NEAR(looped->SamplePosition(track, looped->WrapTime(c.time)).y, c.loopHeight, 1e-5f);
    }
    // A clip that does not loop clamps to its length, 4. A looping one wraps: 9 - 2 * 4 = 1, and a
    // negative time counts back from the end, -1 + 4 = 3.
    EXPECT_FLOAT_EQ(once->WrapTime(9), 4);
    EXPECT_FLOAT_EQ(looped->WrapTime(9), 1);
    EXPECT_FLOAT_EQ(looped->WrapTime(-1), 3);
}

TEST(AnimationClipTest, BadClipsAreRefusedNamingFileAndPlace) {
    struct Case { const char* text; const char* problem; };
    const Case cases[] = {
        {R"({"length": 1, "tracks": [{"bone": "Chest", "keys": [{"time": 0.5, "rotation": [0,0,0]}, {"time": 0.5, "rotation": [0,0,0]}]}]})",
         "/tracks/0/keys/1: key times must rise"},
        {R"({"length": 1, "tracks": [{"bone": "Chest", "keys": [{"time": 2, "rotation": [0,0,0]}]}]})", "/tracks/0/keys/0: time"},
        {R"({"length": 1, "tracks": [{"bone": "Tail", "keys": [{"time": 0, "rotation": [0,0,0]}]}]})", "unknown humanoid bone \"Tail\""},
        {R"({"length": 1, "tracks": [{"bone": "Chest", "path": "A/B", "keys": [{"time": 0, "rotation": [0,0,0]}]}]})", "either a \"bone\" or a \"path\""},
        {R"({"length": 1, "tracks": [{"bone": "Chest", "keys": [{"time": 0}]}]})", "a \"rotation\", a \"position\""},
        {R"({"length": 1, "tracks": [{"bone": "Chest", "keys": [{"time": 0, "rotation": [0, 0]}]}]})", "/tracks/0/keys/0/rotation"},
        {R"({"tracks": []})", "needs a \"length\""},
        {R"({"length": 0, "tracks": []})", "/length: the length must be above 0"},
        {R"({"length": 1, "tracks": [], "events": []})", "unknown member \"events\""},
        {R"({"length": 1, "tracks": [)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each row keeps the count below to this row's messages.
        LogCapture log;
        EXPECT_FALSE(ParseClip(c.text));
        // Exactly one error is wanted per bad clip. The ASSERT also guards the next lines, which
        // read messages()[0].
        ASSERT_EQ(log.Count(Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("assets/Animations/Test.json")) << log.messages()[0].text;
        EXPECT_TRUE(log.Contains(c.problem)) << log.messages()[0].text;
    }
}
