#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Light;
class LineRenderer;
class ParticleSystem;
class Scene;
class SkinnedMeshRenderer;
class Transform;
} // namespace engine

namespace demo {

/// What BuildShowcaseScene made, for tests and tools to look at.
struct ShowcaseScene {
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Light> light;
    engine::Ref<engine::SkinnedMeshRenderer> skinned;
    std::vector<engine::Ref<engine::Transform>> bones;
    engine::Ref<engine::ParticleSystem> sparks;
    engine::Ref<engine::ParticleSystem> smoke;
    engine::Ref<engine::LineRenderer> line;
};

/// Options of the showcase.
struct ShowcaseOptions {
    /// Extra small cubes in rows behind the scene (each one more draw call), for benchmarks.
    int extraCubes = 0;
    /// Moves the scene each frame (bending, bursts); off keeps a still picture for pixel tests.
    bool animate = true;
};

/// Builds the renderer's showcase into `scene`: a portrait camera over a floor with lit,
/// shadow-casting primitives in bright colours, a skinned tube bent by its bones, a burst of
/// sparks with a puff of smoke, and a line arcing over the scene.
ShowcaseScene BuildShowcaseScene(engine::Scene& scene, const ShowcaseOptions& options = {});

/// Moves the demo: bends the tube's bones to and fro and replays the burst every few seconds.
class ShowcaseAnimator final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> bones;
    engine::Ref<engine::ParticleSystem> sparks;
    engine::Ref<engine::ParticleSystem> smoke;
    float bendDegrees = 28;      ///< largest bend of each joint
    float burstInterval = 2.5f;  ///< seconds between bursts

    void Update() override;

private:
    float _sinceBurst = 0;
};

} // namespace demo
