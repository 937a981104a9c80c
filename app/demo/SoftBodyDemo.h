#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SoftBody2D;
class SoftBody2DRenderer;

namespace engine {
class Scene;
}

namespace demo {

/// Steps and draws the soft-body showcase and writes each body's name over it. Keys stand in for
/// the module's edit-time actions: R rebuilds every body from its authoring lists (they fall again),
/// S selects the next body (its points get numbers), D toggles the shape-matching targets.
class SoftBodyDemoDirector : public engine::Component {
public:
    engine::Ref<SoftBody2D> softBody;
    int selected = -1;

    void Update() override;
    /// The rebuild action: every body back to its authoring shape and place.
    void Rebuild();
    void SelectNext();

private:
    float _pending = 0;
};

/// Several soft bodies falling into a box, squashing and settling, labelled with text meshes.
bool BuildSoftBodyScene(engine::Scene& scene);

} // namespace demo
