#pragma once
#include <array>
#include <string>

#include "engine/anim/HumanBodyBones.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

class Transform;

/// A humanoid rig: where each HumanBodyBones bone lives below the object of the Animator that
/// uses it. A value type, so an animator copied from another (the ragdoll's virtual body) shares
/// the rig by having the same table.
///
/// Template form, bone enumerator names to locations (bones left out are not in the rig):
///
///     "avatar": { "Hips": "Armature/Hips", "Spine": "Armature/Hips/Spine", "Head": "Head" }
///
/// A location with a "/" is a child path from the animator's object; a bare name is first tried
/// as a direct child and then searched for among all descendants, depth first.
class Avatar {
public:
    /// Location of every bone, indexed by HumanBodyBones; empty when the rig lacks the bone.
    std::array<std::string, kHumanBoneCount> bones;

    void SetBone(HumanBodyBones bone, std::string location);
    /// The bone's location, or "" for a missing bone or the end marker.
    const std::string& BoneLocation(HumanBodyBones bone) const;
    /// A rig is humanoid when it has at least its hips: every other bone hangs below them.
    bool isHuman() const { return !bones[size_t(HumanBodyBones::Hips)].empty(); }
    /// The bone's transform below `root`, or null when the rig or the hierarchy lacks it.
    Transform* Resolve(const Transform& root, HumanBodyBones bone) const;

    friend bool operator==(const Avatar& a, const Avatar& b) { return a.bones == b.bones; }
};

template <>
struct FieldCodec<Avatar> {
    static bool Read(const Json& j, Avatar& v, ReadContext& ctx);
    static Json Write(const Avatar& v);
};

/// The transform below `root` at a "/" path, or for a bare name the direct child or else the first
/// descendant of that name (depth first). Null when there is none. Shared by avatars and clips.
Transform* FindBoneTransform(const Transform& root, std::string_view location);

} // namespace engine
