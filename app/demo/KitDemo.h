#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "kit/CameraController.h"

namespace engine {
class Scene;
class Transform;
class Camera;
} // namespace engine

namespace Tovik {
class PhysicCameraController;
}

namespace demo {

/// Drives the kit showcase: moves the targets, has the follow camera frame them with the rest of
/// the set, and sends the physics camera back and forth through a wall that stops it.
class KitDemoDirector : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> targets;
    std::vector<engine::Vector3> framed;  ///< fixed points kept in view besides the targets
    engine::Ref<engine::Camera> camera;
    engine::Ref<Tovik::PhysicCameraController> physicCamera;
    float time = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    std::unique_ptr<Tovik::CameraController> _follow;
    std::vector<engine::Vector3> _points;
};

/// The kit showcase: follow camera on moving targets, physics camera stopped by a wall, a natural
/// spline with its samples and field, tubes and capsules, and a noise terrain.
bool BuildKitScene(engine::Scene& scene);

} // namespace demo
