// Builds the player character: a round-headed mannequin ragdoll. Writes, under the assets folder
// (the first argument, the game's own assets/ by default):
//   Player/OriginalTexture.png, Player/OnBreakTexture.png   the texture atlas and its broken look
//   Player/Materials/*.mat                                  29 material slots named after the parts
//   Player/RagdollMesh.mesh                                 the skinned mesh
//   Player/Ragdoll.json                                     the template
// The bone tree (bodies, colliders, joints, rig) is laid out here; the game's own authoring step,
// ActiveRagdoll::SetComponent, then builds the virtual body and the joint list, so the template
// is exactly what the game would build. The result is loaded back and checked before it counts.
// With --preview, the written character is also rendered offscreen (standing, and broken) to a PNG.
//
//     make_ragdoll [assets_dir] [--preview file.png]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/AtomicFile.h"
#include "engine/reflect/ModuleRegistration.h"
#include "engine/reflect/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/player/ActiveRagdoll.h"
#include "tools/character/CharacterMesh.h"
#include "tools/character/CharacterTextures.h"
#include "tools/character/Preview.h"
#include "tools/character/TemplateWriter.h"

namespace fs = std::filesystem;
using engine::HumanBodyBones;
using engine::Vector3;
using Motion = engine::ConfigurableJoint::Motion;

namespace {

enum class Shape { Capsule, Sphere, Box };

/// One bone of the mannequin. Positions are metres in the character's frame (x right, y up,
/// z forward, feet on y = 0); every bone frame is aligned with it, arms hanging down.
struct BoneLayout {
    const char* name;
    int parent;  ///< index in kBones, -1 for the hips
    HumanBodyBones id;
    Vector3 pivot;  ///< the joint with the parent
    float mass;     ///< kg
    Shape shape;
    Vector3 centre;      ///< collider centre, bone space
    float radius;        ///< capsule and sphere
    float height;        ///< capsule length, caps included
    int direction;       ///< capsule axis
    Vector3 size;        ///< box
    // Joint limits in degrees: twist about x (swinging forward and back), swing about y and z.
    float lowX, highX, limitY, limitZ;
    // What is drawn: a capsule from a to b (a sphere when they are equal), bone space.
    Vector3 drawA, drawB;
    float drawRadius;
    float ballRadius;  ///< joint ball at the pivot; 0 for none
};

constexpr float kNone = 0;

// Masses add up to 81 kg, heavy enough that the full stand-up pull (500 N on the head, 100 N on the
// feet) leaves the body on the ground. The feet are heavy for their size: each is pulled up with
// 50 N, and a light foot lifted off the ground ends the ground contact that the pull grows with,
// so the body would bob instead of standing.
const std::vector<BoneLayout> kBones = {
    {"hips", -1, HumanBodyBones::Hips, {0, 0.92f, 0}, 12, Shape::Capsule, {0, -0.01f, 0}, 0.16f, 0.56f, 0, {},
     0, 0, 0, 0, {-0.12f, -0.01f, 0}, {0.12f, -0.01f, 0}, 0.16f, kNone},
    {"spine", 0, HumanBodyBones::Spine, {0, 1.05f, 0}, 9, Shape::Capsule, {0, 0.07f, 0}, 0.15f, 0.5f, 0, {},
     -50, 30, 0, 0, {-0.1f, 0.07f, 0}, {0.1f, 0.07f, 0}, 0.15f, 0.12f},
    {"chest", 1, HumanBodyBones::Chest, {0, 1.19f, 0}, 13, Shape::Capsule, {0, 0.12f, 0}, 0.17f, 0.62f, 0, {},
     -30, 30, 0, 0, {-0.14f, 0.12f, 0}, {0.14f, 0.12f, 0}, 0.17f, 0.13f},
    {"head", 2, HumanBodyBones::Head, {0, 1.47f, 0}, 6, Shape::Sphere, {0, 0.3f, 0}, 0.3f, 0, 1, {},
     -40, 40, 0, 0, {0, 0.3f, 0}, {0, 0.3f, 0}, 0.3f, 0.08f},
    {"upperarm_L", 2, HumanBodyBones::LeftUpperArm, {-0.36f, 1.4f, 0}, 2.5f, Shape::Capsule, {0, -0.17f, 0}, 0.07f, 0.4f, 1, {},
     -150, 60, 40, 90, {0, -0.03f, 0}, {0, -0.3f, 0}, 0.07f, 0.085f},
    {"lowerarm_L", 4, HumanBodyBones::LeftLowerArm, {-0.36f, 1.04f, 0}, 1.6f, Shape::Capsule, {0, -0.15f, 0}, 0.06f, 0.36f, 1, {},
     -140, 0, 5, 5, {0, -0.04f, 0}, {0, -0.26f, 0}, 0.06f, 0.075f},
    {"hand_L", 5, HumanBodyBones::LeftHand, {-0.36f, 0.72f, 0}, 0.6f, Shape::Sphere, {0, -0.08f, 0}, 0.085f, 0, 1, {},
     -60, 60, 20, 30, {0, -0.08f, 0}, {0, -0.08f, 0}, 0.085f, 0.06f},
    {"upperarm_R", 2, HumanBodyBones::RightUpperArm, {0.36f, 1.4f, 0}, 2.5f, Shape::Capsule, {0, -0.17f, 0}, 0.07f, 0.4f, 1, {},
     -150, 60, 40, 90, {0, -0.03f, 0}, {0, -0.3f, 0}, 0.07f, 0.085f},
    {"lowerarm_R", 7, HumanBodyBones::RightLowerArm, {0.36f, 1.04f, 0}, 1.6f, Shape::Capsule, {0, -0.15f, 0}, 0.06f, 0.36f, 1, {},
     -140, 0, 5, 5, {0, -0.04f, 0}, {0, -0.26f, 0}, 0.06f, 0.075f},
    {"hand_R", 8, HumanBodyBones::RightHand, {0.36f, 0.72f, 0}, 0.6f, Shape::Sphere, {0, -0.08f, 0}, 0.085f, 0, 1, {},
     -60, 60, 20, 30, {0, -0.08f, 0}, {0, -0.08f, 0}, 0.085f, 0.06f},
    {"thigh_L", 0, HumanBodyBones::LeftUpperLeg, {-0.14f, 0.86f, 0}, 8, Shape::Capsule, {0, -0.18f, 0}, 0.1f, 0.44f, 1, {},
     -110, 30, 20, 45, {0, -0.06f, 0}, {0, -0.29f, 0}, 0.1f, 0.11f},
    {"calf_L", 10, HumanBodyBones::LeftLowerLeg, {-0.14f, 0.49f, 0}, 4.5f, Shape::Capsule, {0, -0.17f, 0}, 0.085f, 0.4f, 1, {},
     0, 140, 5, 5, {0, -0.05f, 0}, {0, -0.28f, 0}, 0.085f, 0.095f},
    {"foot_L", 11, HumanBodyBones::LeftFoot, {-0.14f, 0.13f, 0}, 3.5f, Shape::Box, {0, -0.07f, 0.05f}, 0, 0, 1,
     {0.12f, 0.12f, 0.3f}, -35, 35, 10, 20, {0, -0.07f, -0.04f}, {0, -0.07f, 0.14f}, 0.06f, kNone},
    {"thigh_R", 0, HumanBodyBones::RightUpperLeg, {0.14f, 0.86f, 0}, 8, Shape::Capsule, {0, -0.18f, 0}, 0.1f, 0.44f, 1, {},
     -110, 30, 20, 45, {0, -0.06f, 0}, {0, -0.29f, 0}, 0.1f, 0.11f},
    {"calf_R", 13, HumanBodyBones::RightLowerLeg, {0.14f, 0.49f, 0}, 4.5f, Shape::Capsule, {0, -0.17f, 0}, 0.085f, 0.4f, 1, {},
     0, 140, 5, 5, {0, -0.05f, 0}, {0, -0.28f, 0}, 0.085f, 0.095f},
    {"foot_R", 14, HumanBodyBones::RightFoot, {0.14f, 0.13f, 0}, 3.5f, Shape::Box, {0, -0.07f, 0.05f}, 0, 0, 1,
     {0.12f, 0.12f, 0.3f}, -35, 35, 10, 20, {0, -0.07f, -0.04f}, {0, -0.07f, 0.14f}, 0.06f, kNone},
};

/// The 29 material slots. Each name holds its part's object name, which is how a part finds the
/// slots that show it; joint balls sit in the slots the material replacer treats as joints
/// (0, 1, 17, 19-28), the body shapes in the others.
const std::vector<std::string> kSlots = {
    "Joint_spine", "Joint_chest", "Body_hips", "Body_spine", "Body_chest", "Body_head",
    "Body_upperarm_L", "Body_lowerarm_L", "Body_hand_L", "Body_upperarm_R", "Body_lowerarm_R", "Body_hand_R",
    "Body_thigh_L", "Body_calf_L", "Body_foot_L", "Body_thigh_R", "Body_calf_R", "Joint_head", "Body_foot_R",
    "Joint_upperarm_L", "Joint_lowerarm_L", "Joint_hand_L", "Joint_upperarm_R", "Joint_lowerarm_R", "Joint_hand_R",
    "Joint_thigh_L", "Joint_calf_L", "Joint_thigh_R", "Joint_calf_R",
};

int SlotOf(const std::string& name) {
    for (size_t i = 0; i < kSlots.size(); ++i)
        if (kSlots[i] == name) return int(i);
    return -1;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "make_ragdoll: %s\n", message.c_str());
    return 1;
}

bool WriteText(const fs::path& file, const std::string& text, std::string& error) {
    fs::create_directories(file.parent_path());
    return engine::WriteFileAtomically(file, text, &error);
}

void AddCollider(engine::GameObject& bone, const BoneLayout& layout) {
    switch (layout.shape) {
    case Shape::Capsule: {
        auto* c = bone.AddComponent<engine::CapsuleCollider>();
        c->center = layout.centre;
        c->radius = layout.radius;
        c->height = layout.height;
        c->direction = layout.direction;
        break;
    }
    case Shape::Sphere: {
        auto* c = bone.AddComponent<engine::SphereCollider>();
        c->center = layout.centre;
        c->radius = layout.radius;
        break;
    }
    case Shape::Box: {
        auto* c = bone.AddComponent<engine::BoxCollider>();
        c->center = layout.centre;
        c->size = layout.size;
        break;
    }
    }
}

void AddJoint(engine::GameObject& bone, const BoneLayout& layout, engine::Rigidbody* parentBody) {
    auto* joint = bone.AddComponent<engine::ConfigurableJoint>();
    joint->connectedBody = parentBody;
    joint->axis = {1, 0, 0};
    joint->secondaryAxis = {0, 1, 0};
    if (!parentBody) {
        // The hips hang on the world: free to move in the play plane, held in it (z) by the ragdoll.
        joint->xMotion = joint->yMotion = Motion::Free;
        joint->zMotion = Motion::Locked;
    } else {
        joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
    }
    joint->lowAngularXLimit.limit = layout.lowX;
    joint->highAngularXLimit.limit = layout.highX;
    joint->angularYLimit.limit = layout.limitY;
    joint->angularZLimit.limit = layout.limitZ;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterLinkedModules();
    const fs::path gameAssets = fs::path(RAGDOLL_SOURCE_DIR) / "assets";
    fs::path out = gameAssets, preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc) preview = argv[++i];
        else if (!arg.empty() && arg[0] != '-') out = arg;
        else return Fail("usage: make_ragdoll [assets_dir] [--preview file.png]");
    }
    // The output comes first, so what is written here is what loads; shaders and clips come from the game.
    engine::Resources::SetRoots(fs::equivalent(out, gameAssets) ? std::vector<fs::path>{out} : std::vector<fs::path>{out, gameAssets});
    std::string error;

    // ---- textures and materials ----
    fs::create_directories(out / "Player" / "Materials");
    if (!character::CharacterTextures::Paint(false).WritePng(out / "Player" / "OriginalTexture.png", &error)) return Fail(error);
    if (!character::CharacterTextures::Paint(true).WritePng(out / "Player" / "OnBreakTexture.png", &error)) return Fail(error);
    for (const std::string& slot : kSlots) {
        const std::string text =
            "{ \"shader\": \"Lit\", \"textures\": { \"_MainTex\": \"Player/OriginalTexture\" }, \"floats\": { \"_Glossiness\": 0.35 } }\n";
        if (!WriteText(out / "Player" / "Materials" / (slot + ".mat"), text, error)) return Fail(error);
    }

    // ---- the bone tree ----
    engine::Scene scene;
    engine::Scene::SetActive(&scene);
    engine::GameObject& root = scene.CreateGameObject("Ragdoll");
    // Turned to face the level camera, which looks along +z from in front of the play plane.
    root.transform().SetLocalEulerAngles({0, 180, 0});
    auto* ragdoll = root.AddComponent<ActiveRagdoll>();
    engine::GameObject& realBody = scene.CreateGameObject("RealBody", &root.transform());
    auto* realAnimator = realBody.AddComponent<engine::Animator>();

    std::vector<engine::GameObject*> bones;
    for (const BoneLayout& layout : kBones) {
        engine::Transform* parent = layout.parent < 0 ? &realBody.transform() : &bones[size_t(layout.parent)]->transform();
        const Vector3 parentPivot = layout.parent < 0 ? Vector3::zero : kBones[size_t(layout.parent)].pivot;
        engine::GameObject& bone = scene.CreateGameObject(layout.name, parent);
        bone.transform().SetLocalPosition(layout.pivot - parentPivot);
        auto* body = bone.AddComponent<engine::Rigidbody>();
        body->mass = layout.mass;
        AddCollider(bone, layout);
        AddJoint(bone, layout, layout.parent < 0 ? nullptr : bones[size_t(layout.parent)]->GetComponent<engine::Rigidbody>());
        std::string location = layout.name;
        for (int p = layout.parent; p >= 0; p = kBones[size_t(p)].parent) location = std::string(kBones[size_t(p)].name) + "/" + location;
        realAnimator->avatar.SetBone(layout.id, location);
        bones.push_back(&bone);
    }

    // ---- the skinned mesh ----
    engine::GameObject& meshObject = scene.CreateGameObject("Mesh", &realBody.transform());
    character::CharacterMesh mesh(int(kSlots.size()));
    auto swatch = [](engine::Vector2 uv) { return [uv](engine::Vector2) { return uv; }; };
    std::vector<engine::Matrix4x4> bindposes;
    for (size_t i = 0; i < kBones.size(); ++i) {
        const BoneLayout& layout = kBones[i];
        const Vector3 a = layout.pivot + layout.drawA, b = layout.pivot + layout.drawB;
        const int body = SlotOf(std::string("Body_") + layout.name);
        if (layout.id == HumanBodyBones::Head) {
            mesh.AddSphere(body, int(i), a, layout.drawRadius, character::CharacterTextures::HeadUv, 36, 18);
            // A short neck under the head, in the head's colour.
            mesh.AddCapsule(body, int(i), layout.pivot + Vector3{0, 0.02f, 0}, layout.pivot + Vector3{0, 0.1f, 0}, 0.07f,
                            swatch(character::CharacterTextures::kBodyUv));
        } else if (layout.drawA == layout.drawB) {
            mesh.AddSphere(body, int(i), a, layout.drawRadius, swatch(character::CharacterTextures::kBodyUv));
        } else {
            mesh.AddCapsule(body, int(i), a, b, layout.drawRadius, swatch(character::CharacterTextures::kBodyUv));
        }
        if (layout.ballRadius > 0)
            mesh.AddSphere(SlotOf(std::string("Joint_") + layout.name), int(i), layout.pivot, layout.ballRadius,
                           swatch(character::CharacterTextures::kJointUv), 12, 6);
        bindposes.push_back(bones[i]->transform().worldToLocalMatrix() * meshObject.transform().localToWorldMatrix());
    }
    mesh.SetBindposes(bindposes);
    if (!mesh.Write(out / "Player" / "RagdollMesh.mesh", error)) return Fail(error);

    engine::Resources::ClearCache();
    auto* renderer = meshObject.AddComponent<engine::SkinnedMeshRenderer>();
    renderer->sharedMesh = engine::Resources::Load<engine::Mesh>("Player/RagdollMesh");
    if (!renderer->sharedMesh) return Fail("the mesh just written does not load");
    for (engine::GameObject* bone : bones) renderer->bones.emplace_back(&bone->transform());
    renderer->rootBone = &bones[0]->transform();
    std::vector<std::shared_ptr<const engine::Material>> materials;
    for (const std::string& slot : kSlots) {
        auto material = engine::Resources::Load<engine::Material>("Player/Materials/" + slot);
        if (!material) return Fail("the material Player/Materials/" + slot + " does not load");
        materials.push_back(material);
    }
    renderer->SetSharedMaterials(materials);

    // ---- the ragdoll: tuning, then the game's own authoring step ----
    ragdoll->realBody = &realBody;
    ragdoll->jointMotion = Motion::Limited;
    ragdoll->spring = 600;
    ragdoll->damper = 30;
    ragdoll->force = 100;
    ragdoll->breakCollisionForce = 3000;
    ragdoll->hipsZ = true;
    ragdoll->SetComponent();
    if (!ragdoll->virtualAnimator) return Fail("SetComponent built no virtual body");
    ragdoll->virtualAnimator->controller = engine::Resources::Load<engine::AnimatorController>("Animations/RagdollController");
    if (!ragdoll->virtualAnimator->controller) return Fail("no animator controller Animations/RagdollController");

    nlohmann::ordered_json json;
    if (!character::WriteTemplate(root, json, error)) return Fail(error);
    if (!WriteText(out / "Player" / "Ragdoll.json", character::FormatTemplate(json), error)) return Fail(error);

    // ---- read it back ----
    engine::Resources::ClearCache();
    auto loaded = engine::Resources::Load<engine::Template>("Player/Ragdoll");
    if (!loaded) return Fail("the template just written does not load");
    engine::Scene check;
    engine::GameObject* copy = engine::Instantiate(*loaded, nullptr, &check);
    auto* copyRagdoll = copy ? copy->GetComponent<ActiveRagdoll>() : nullptr;
    if (!copyRagdoll || copyRagdoll->joints.size() != kBones.size())
        return Fail("the template just written does not give a ragdoll with " + std::to_string(kBones.size()) + " parts");
    if (!preview.empty() && !character::RenderPreview(preview, error)) return Fail(error);
    std::printf("make_ragdoll: %zu parts, %d vertices, %zu material slots -> %s\n", kBones.size(), mesh.vertexCount(),
                kSlots.size(), (out / "Player").string().c_str());
    return 0;
}
