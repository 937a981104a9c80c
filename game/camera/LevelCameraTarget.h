#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "game/flow/ManualCoroutine.h"

namespace engine {
class GameObject;
}

/// Builds invisible walls just outside the left, top and right edges of what the level camera
/// shows, on the play plane, so that flung bodies stay on screen. The walls are made once, in the
/// second frame of the component's life (after the camera has been placed), and do not follow
/// later camera moves. Their name, "Wall", keeps ragdoll joints from breaking against them.
class LevelCameraTarget : public engine::Component {
public:
    /// Authoring aid: keep the two marker children on the rectangle given by the three sizes.
    bool targetRect = true;
    /// World units: width of the marked rectangle, and the heights of its lower and upper edges.
    float width = 0;
    float bottom = 0;
    float top = 0;
    /// Build a wall along that screen edge.
    bool colliderLeft = false;
    bool colliderTop = false;
    bool colliderRight = false;
    /// Also make ropes and soft bodies collide with the walls (needs the particle solver).
    bool useParticleSolver = false;

    void Start() override;
    void Update() override;

    /// Authoring aid: places the first child at (-width / 2, bottom, 0) and the second at
    /// (width / 2, top, 0), when enabled and `targetRect` is set.
    void OnValidate();

private:
    engine::Routine CoStart();
    void BuildWalls();
    /// One wall beyond the screen point (pixels), pushed out by `offset`, turned index × 90° about z.
    engine::GameObject* BuildWall(engine::Vector3 screenPoint, engine::Vector3 offset, int index);

    std::unique_ptr<ManualCoroutine> _coroutine;
};
