#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class ImpulseSource;
class TargetGroup;
class VirtualCamera;
}  // namespace engine

/// The level's camera rig (the level's child "LevelCamera"): a virtual camera framing a weighted
/// target group, and an impulse source that shakes the view. It also answers the pointer's
/// geometry: where the finger's ray meets a play plane, and how far the finger moved on it.
class LevelCamera : public engine::Component {
public:
    /// The scene's main camera; set by StartLevel.
    engine::Ref<engine::Camera> mainCamera;
    /// The first active virtual camera below the rig; set by StartLevel.
    engine::Ref<engine::VirtualCamera> virtualCamera;
    /// The first active target group below the rig; the player and gimmicks add members.
    engine::Ref<engine::TargetGroup> cameraTarget;
    /// The first active impulse source below the rig; joint breaks and gimmicks shake with it.
    engine::Ref<engine::ImpulseSource> impulse;

    /// Takes the main camera and the rig's parts. Called by the level set-up before the player's.
    void StartLevel();

    /// The ray from the main camera through the pointer's current position.
    engine::Ray GetRay() const;
    /// Where the pointer's ray meets the plane z = `z` (facing +z).
    engine::Vector3 RaycastXY(float z) const;
    /// Where the pointer's ray meets the plane y = `y` (facing +y).
    engine::Vector3 RaycastXZ(float y) const;
    /// How far the finger moved on the plane z = `z` since the previous frame (world units).
    engine::Vector3 RaycastDiffXY(float z) const;
    /// How far the finger moved on the plane y = `y` since the previous frame (world units).
    engine::Vector3 RaycastDiffXZ(float y) const;

private:
    /// The ray from the main camera through a screen point (pixels).
    engine::Ray ScreenRay(engine::Vector3 screenPoint) const;
    /// Where the line through `origin` along `direction` meets the plane: the whole line counts,
    /// so the point may lie behind the origin. A line parallel to the plane gives `origin`.
    static engine::Vector3 RaycastPlane(engine::Vector3 origin, engine::Vector3 direction,
                                        engine::Vector3 planePosition, engine::Vector3 planeUp);
};
