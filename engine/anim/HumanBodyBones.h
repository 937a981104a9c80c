#pragma once
#include <optional>
#include <string_view>

namespace engine {

/// The standard humanoid bone numbering. Game code and templates store these numbers, so the
/// values never change: 0 hips, 5/6 feet, 7 spine, 8 chest, 10 head, 17/18 hands, 54 upper chest.
enum class HumanBodyBones : int {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LeftToes = 19,
    RightToes = 20,
    LeftEye = 21,
    RightEye = 22,
    Jaw = 23,
    LeftThumbProximal = 24,
    LeftThumbIntermediate = 25,
    LeftThumbDistal = 26,
    LeftIndexProximal = 27,
    LeftIndexIntermediate = 28,
    LeftIndexDistal = 29,
    LeftMiddleProximal = 30,
    LeftMiddleIntermediate = 31,
    LeftMiddleDistal = 32,
    LeftRingProximal = 33,
    LeftRingIntermediate = 34,
    LeftRingDistal = 35,
    LeftLittleProximal = 36,
    LeftLittleIntermediate = 37,
    LeftLittleDistal = 38,
    RightThumbProximal = 39,
    RightThumbIntermediate = 40,
    RightThumbDistal = 41,
    RightIndexProximal = 42,
    RightIndexIntermediate = 43,
    RightIndexDistal = 44,
    RightMiddleProximal = 45,
    RightMiddleIntermediate = 46,
    RightMiddleDistal = 47,
    RightRingProximal = 48,
    RightRingIntermediate = 49,
    RightRingDistal = 50,
    RightLittleProximal = 51,
    RightLittleIntermediate = 52,
    RightLittleDistal = 53,
    UpperChest = 54,
    /// End marker of the numbering; not a bone.
    LastBone = 55,
};

/// Number of real bones (every value below LastBone).
inline constexpr int kHumanBoneCount = int(HumanBodyBones::LastBone);

/// The bone's enumerator name ("LeftUpperLeg"); "LastBone" for the end marker, "" out of range.
std::string_view HumanBodyBoneName(HumanBodyBones bone);
/// The bone named exactly like its enumerator, or nothing (the end marker is not a bone).
std::optional<HumanBodyBones> HumanBodyBoneFromName(std::string_view name);

} // namespace engine
