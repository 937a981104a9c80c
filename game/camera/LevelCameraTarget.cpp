/*
 * Places box colliders along chosen screen edges. Start creates a coroutine that Update steps by
 * hand; after one yield it calls BuildWalls, which passes the middle of each edge to BuildWall to
 * be projected onto the plane z = 0. The camera comes from Data::level, so LevelCamera::StartLevel
 * must have run by then: a wall that finds no camera is logged and not tried again.
 */
#include "game/camera/LevelCameraTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "gimmicks/framework/ObjectNames.h"
#include "util/RaycastUtil.h"

using engine::Vector3;

REFLECT_COMPONENT(LevelCameraTarget) {
    type.Field("targetRect", &LevelCameraTarget::targetRect)
        .Field("width", &LevelCameraTarget::width)
        .Field("bottom", &LevelCameraTarget::bottom)
        .Field("top", &LevelCameraTarget::top)
        .Field("colliderLeft", &LevelCameraTarget::colliderLeft)
        .Field("colliderTop", &LevelCameraTarget::colliderTop)
        .Field("colliderRight", &LevelCameraTarget::colliderRight)
        .Field("useParticleSolver", &LevelCameraTarget::useParticleSolver);
}

void LevelCameraTarget::Start() { _coroutine = std::make_unique<ManualCoroutine>(CoStart()); }

void LevelCameraTarget::Update() {
    // The coroutine exists only once Start has run, hence the check.
    if (_coroutine) _coroutine->MoveNext();
}

void LevelCameraTarget::OnValidate() {
    if (!enabled() || !targetRect || transform().childCount() < 2) return;
    transform().GetChild(0)->SetLocalPosition({-width * 0.5f, bottom, 0});
    transform().GetChild(1)->SetLocalPosition({width * 0.5f, top, 0});
}

engine::Routine LevelCameraTarget::CoStart() {
    // Puts the building off to a later step, so the edges are measured with the camera in place.
    co_yield nullptr;
    BuildWalls();
}

void LevelCameraTarget::BuildWalls() {
    // Screen size is read once here, so a later resize leaves the walls where they are.
    const float w = float(engine::Device::screenWidth());
    const float h = float(engine::Device::screenHeight());
    if (colliderLeft) BuildWall({0, h * 0.5f, 0}, {-0.5f, 0, 0}, 0);
    // Pixel y grows upward, so y = h is the top edge. Index 1 turns the wall by 90°, laying its
    // long side along the edge.
    if (colliderTop) BuildWall({w * 0.5f, h, 0}, {0, 0.5f, 0}, 1);
    if (colliderRight) BuildWall({w, h * 0.5f, 0}, {0.5f, 0, 0}, 2);
}

engine::GameObject* LevelCameraTarget::BuildWall(Vector3 screenPoint, Vector3 offset, int index) {
    engine::Camera* camera = nullptr;
    if (Data::level && Data::level->camera) camera = Data::level->camera->mainCamera.get();
    if (!camera) {
        engine::Log::Error("[LevelCameraTarget.BuildWall] no level camera");
        return nullptr;
    }
    engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    Vector3 edge = RaycastUtil::Plane(ray.origin, ray.direction, {0, 0, 0}, {0, 0, 1});

    engine::GameObject& wall = scene().CreateGameObject(std::string(ObjectNames::kWall), &transform());
    // If the project has no layer of this name, the wall keeps the layer it was created with.
    if (int layer = engine::LayerMask::NameToLayer("Wall"); layer >= 0) wall.layer = layer;
    // The offset is half the wall's thickness of 1, so a unit box has its inner face on the edge:
    // with the right edge at x = 4 the centre is at 4.5 and the wall covers 4 to 5. The offset is
    // in world units but the scale below is local, so the two match while this object itself is
    // unscaled.
    wall.transform().SetPosition(edge + offset);
    wall.AddComponent<engine::BoxCollider>();
    wall.transform().SetLocalScale({1, 100, 100});
    wall.transform().SetLocalEulerAngles({0, 0, index * 90.0f});
    if (useParticleSolver) wall.AddComponent<engine::ParticleCollider>();
    return &wall;
}
