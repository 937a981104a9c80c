#pragma once
#include <cstdint>
#include <vector>

#include "engine/canvas/PointerEventData.h"
#include "engine/core/SceneService.h"

namespace engine {

class CanvasSystem;
class PointerRaycaster;
class Scene;

/// Delivers the pointer's down, up, click, begin-drag, drag and end-drag events to UI handlers
/// once per frame, before Update (frame step 3). Reads the pointer from Input (the mouse, which
/// the first finger also drives); a press and a release within one frame both arrive.
///
/// Routing: a press goes to the topmost raycast target under the pointer (a canvas graphic, else
/// the nearest hit of the scene's PointerRaycasters), then to the nearest
/// object at or above it that handles pointer-down (or click); the release goes to that same
/// object wherever the pointer is; a click follows when the release is over that object; a
/// drag starts once the press moves `pixelDragThreshold` pixels and goes to the nearest drag
/// handler of the pressed object.
class EventSystem final : public SceneService {
public:
    /// Pixels a press must move before it counts as a drag.
    float pixelDragThreshold = 10;
    /// Seconds within which a second click on the same element counts as a double click.
    float multiClickTime = 0.3f;

    explicit EventSystem(Scene& scene);
    /// After the physics steps, before Update; layout runs first so hits see this frame's rectangles.
    int serviceOrder() const override { return 0; }

    /// The EventSystem of the active scene, made on first use.
    static EventSystem* current();

    /// Whether the pointer is over a UI raycast target now.
    bool IsPointerOverGameObject();
    /// The state of the primary button's pointer (its press, drag, last hit).
    const PointerEventData& pointerData() const { return _data[0]; }

    /// Asks `raycaster` for every pointer from now on (PointerRaycaster does it when enabled).
    void AddRaycaster(PointerRaycaster& raycaster);
    void RemoveRaycaster(PointerRaycaster& raycaster);

    /// Processes this frame's pointer changes (once per frame; the frame hook).
    void ProcessPointerEvents();
    void PreUpdate() override;

private:
    /// What the pointer at `position` hits: the topmost graphic, else the nearest raycaster hit.
    RaycastResult Raycast(Vector2 position);
    void ProcessMove(Vector2 position);
    void ProcessPress(int button, Vector2 position);
    void ProcessRelease(int button, Vector2 position);
    void MoveButton(PointerEventData& data, Vector2 position);

    Scene& _scene;
    PointerEventData _data[3];
    bool _pressed[3] = {};
    Ref<GameObject> _lastPressed[3];  ///< for counting repeated clicks
    Vector2 _lastPosition;
    int _processedFrame = -1;
    std::vector<Ref<PointerRaycaster>> _raycasters;
    std::vector<RaycastResult> _raycasterHits;  ///< scratch
};

} // namespace engine
