#pragma once
#include <vector>

#include "engine/canvas/PointerEventData.h"
#include "engine/canvas/UiDrawList.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;

/// The canvases of one scene: their layout pass, the draw list, and raycasts of the pointer
/// against their graphics. Layout runs before pointer events (frame step 3, through the
/// EventSystem) and again before drawing; headless runs lay out and hit-test but never draw.
class CanvasSystem final : public SceneService {
public:
    explicit CanvasSystem(Scene& scene);
    /// The overlay draws after every camera.
    int serviceOrder() const override { return 1000; }

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// Active root canvases in draw order (lowest sortingOrder first, then registration order).
    std::vector<Canvas*> RootCanvases() const;

    /// Sizes every root canvas to the screen (Device's screen size) and runs the layout pass.
    void UpdateLayout();
    /// Fills the draw list with every visible graphic, back to front, and returns it.
    const UiDrawList& BuildDrawList();
    const UiDrawList& drawList() const { return _drawList; }

    /// The topmost raycast target under `screenPoint` (pixels), or an invalid result.
    RaycastResult Raycast(Vector2 screenPoint);
    /// Every raycast target under `screenPoint`, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);

    void Render() override;

private:
    /// Active, enabled graphics of the root canvases in draw order.
    void CollectGraphics(std::vector<Graphic*>& out) const;

    Scene& _scene;
    std::vector<Ref<Canvas>> _canvases;
    UiDrawList _drawList;
    std::vector<Graphic*> _graphics;  ///< scratch, refilled per use
};

} // namespace engine
