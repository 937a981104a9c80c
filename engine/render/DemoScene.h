#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class Mesh;
class ParticleSystem;
class Scene;
class SkinnedMeshRenderer;
class Transform;

/// What BuildDemoScene made, for tests and tools to look at.
struct DemoScene {
    Ref<Camera> camera;
    Ref<Light> light;
    Ref<SkinnedMeshRenderer> skinned;
    std::vector<Ref<Transform>> bones;
    Ref<ParticleSystem> sparks;
    Ref<ParticleSystem> smoke;
    Ref<LineRenderer> line;
};

/// Options of the demo scene.
struct DemoSceneOptions {
    /// Extra small cubes in rows behind the scene (each one more draw call), for benchmarks.
    int extraCubes = 0;
    /// Moves the scene each frame (bending, bursts); off keeps a still picture for pixel tests.
    bool animate = true;
};

/// Builds the renderer's showcase into `scene`: a portrait camera over a floor with lit,
/// shadow-casting primitives in bright colours, a skinned tube bent by its bones, a burst of
/// sparks with a puff of smoke, and a line arcing over the scene.
DemoScene BuildDemoScene(Scene& scene, const DemoSceneOptions& options = {});

/// A tube `length` long along +y with `boneCount` bones spaced evenly from its base; each vertex
/// follows the two nearest bones. Bind poses assume the bones are children of the renderer's
/// object, each `length / boneCount` above the last.
std::shared_ptr<Mesh> CreateSkinnedTubeMesh(int boneCount, float length, float radius);

/// Moves the demo: bends the tube's bones to and fro and replays the burst every few seconds.
class DemoSceneAnimator final : public Component {
public:
    std::vector<Ref<Transform>> bones;
    Ref<ParticleSystem> sparks;
    Ref<ParticleSystem> smoke;
    float bendDegrees = 28;      ///< largest bend of each joint
    float burstInterval = 2.5f;  ///< seconds between bursts

    void Update() override;

private:
    float _sinceBurst = 0;
};

} // namespace engine
