/*
 * Maps humanoid bones to transforms by a table of locations, and reads and writes that table as
 * JSON. Resolve takes a bone's location from the table and passes it to FindBoneTransform, which
 * follows a path or searches by name. A bone without a location and a location without a transform
 * both end in null.
 */
#include "engine/anim/Avatar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Lives as long as the program, so BoneLocation can return a reference to it for an index outside
// the table.
const std::string kNoLocation;

// Checks all direct children before descending, at each level. With children A (holding a "Head")
// and "Head", the direct child wins although A comes first.
Transform* FindDescendant(const Transform& parent, std::string_view name) {
    for (Transform* child : parent.children())
        if (child->gameObject().name == name) return child;
    for (Transform* child : parent.children())
        if (Transform* found = FindDescendant(*child, name)) return found;
    return nullptr;
}
} // namespace

Transform* FindBoneTransform(const Transform& root, std::string_view location) {
    if (location.empty()) return nullptr;
    if (location.find('/') != std::string_view::npos) return root.Find(location);
    return FindDescendant(root, location);
}

// An index outside the table, such as the end marker's, is ignored.
void Avatar::SetBone(HumanBodyBones bone, std::string location) {
    int index = int(bone);
    if (index < 0 || index >= kHumanBoneCount) return;
    bones[size_t(index)] = std::move(location);
}

const std::string& Avatar::BoneLocation(HumanBodyBones bone) const {
    int index = int(bone);
    if (index < 0 || index >= kHumanBoneCount) return kNoLocation;
    return bones[size_t(index)];
}

Transform* Avatar::Resolve(const Transform& root, HumanBodyBones bone) const {
    return FindBoneTransform(root, BoneLocation(bone));
}

// Starts from an empty table, so bones left out of the JSON don't keep earlier locations. Faulty
// entries are skipped and the rest still stored, so check the result before using `v`. The path is
// restored for the caller's next message.
bool FieldCodec<Avatar>::Read(const Json& j, Avatar& v, ReadContext& ctx) {
    if (!j.is_object()) { ctx.Fail("expected an object of bone names to child paths, got " + DescribeJson(j)); return false; }
    v = Avatar{};
    std::string base = ctx.jsonPath;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.jsonPath = base + "/" + it.key();
        auto bone = HumanBodyBoneFromName(it.key());
        if (!bone) { ctx.Fail("unknown humanoid bone \"" + it.key() + "\""); ok = false; continue; }
        if (!it.value().is_string()) { ctx.Fail("expected a child path, got " + DescribeJson(it.value())); ok = false; continue; }
        v.SetBone(*bone, it.value().get<std::string>());
    }
    ctx.jsonPath = base;
    return ok;
}

// Bones without a location are left out; Read leaves them empty again, so the table survives a
// round trip.
Json FieldCodec<Avatar>::Write(const Avatar& v) {
    Json out = Json::object();
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (!v.bones[size_t(i)].empty()) out[std::string(HumanBodyBoneName(HumanBodyBones(i)))] = v.bones[size_t(i)];
    return out;
}

} // namespace engine
