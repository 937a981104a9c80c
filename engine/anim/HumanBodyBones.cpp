/*
 * Converts between humanoid bones and their names through one table indexed by the enumerator's
 * value. The names are the keys of an avatar's JSON form, so renaming one breaks files that use
 * it.
 */
#include "engine/anim/HumanBodyBones.h"

#include <array>

namespace engine {

namespace {
// The order must match the enumerators, as the position is the value: "LeftThumbProximal" is 24,
// "RightThumbProximal" 39 and "UpperChest" 54, after the fingers. The extra last entry names the
// end marker.
constexpr std::array<std::string_view, kHumanBoneCount + 1> kNames = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine", "Chest",
    "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm",
    "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    "LeftThumbProximal", "LeftThumbIntermediate", "LeftThumbDistal",
    "LeftIndexProximal", "LeftIndexIntermediate", "LeftIndexDistal",
    "LeftMiddleProximal", "LeftMiddleIntermediate", "LeftMiddleDistal",
    "LeftRingProximal", "LeftRingIntermediate", "LeftRingDistal",
    "LeftLittleProximal", "LeftLittleIntermediate", "LeftLittleDistal",
    "RightThumbProximal", "RightThumbIntermediate", "RightThumbDistal",
    "RightIndexProximal", "RightIndexIntermediate", "RightIndexDistal",
    "RightMiddleProximal", "RightMiddleIntermediate", "RightMiddleDistal",
    "RightRingProximal", "RightRingIntermediate", "RightRingDistal",
    "RightLittleProximal", "RightLittleIntermediate", "RightLittleDistal",
    "UpperChest", "LastBone",
};
} // namespace

// Accepts the end marker too, hence `<=`; other values outside the table give an empty view.
std::string_view HumanBodyBoneName(HumanBodyBones bone) {
    int index = int(bone);
    return index >= 0 && index <= kHumanBoneCount ? kNames[size_t(index)] : std::string_view{};
}

// Stops before the end marker, so "LastBone" isn't accepted as a bone. The comparison is
// case-sensitive.
std::optional<HumanBodyBones> HumanBodyBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kNames[size_t(i)] == name) return HumanBodyBones(i);
    return std::nullopt;
}

} // namespace engine
