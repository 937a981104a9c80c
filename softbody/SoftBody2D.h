#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class SoftBody2DPhysics;
class SoftBody2DRenderer;

/// The scene side of the 2D soft bodies: gathers the bodies below it, rebuilds them from their
/// authoring lists while editing, steps them when asked and draws them for debugging.
///
/// There is no editor in this program: `editing` stands for edit time (rebuild every frame, no
/// physics), and `drive` lets a host such as a demo scene have the component step the physics
/// in fixed steps and draw every frame. With both off (the default) it does nothing on its own.
class SoftBody2D : public engine::Component {
public:
    engine::Ref<engine::Transform> cameraTarget;  ///< moved to the first body's centroid
    engine::Ref<SoftBody2DRenderer> renderer;
    engine::Ref<SoftBody2DPhysics> physics;
    bool draw = true, drawPoint = true, drawLine = true, drawSpring = false, drawShape = false;
    bool editing = false;
    bool drive = false;
    /// Fixed steps at most per frame when driving, so a long frame does not stall the game.
    int maxStepsPerFrame = 20;

    void OnEnable() override;
    void Update() override;
    /// Finds (and initialises) the renderer, the physics and the bodies below.
    void Initialize();
    /// One frame: rebuild while editing, clear the drawing, step while playing, move the camera target.
    void ManualUpdate(bool playing, int steps = 1);
    void StartLevel() { Initialize(); }
    void Clear();
    /// The debug drawing of every active body.
    void Draw();

private:
    float _pending = 0;  ///< frame time not yet stepped, seconds
};
