#pragma once
#include <memory>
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
/// against their graphics. Layout runs after LateUpdate every frame, and before pointer events
/// when the pointer did something; the renderer then asks for the overlay after the cameras.
/// Headless runs lay out and hit-test but never draw.
class CanvasSystem final : public SceneService {
public:
    explicit CanvasSystem(Scene& scene);
    ~CanvasSystem() override;
    /// Before the render pipeline, so a window opened late still gets the overlay this frame.
    int serviceOrder() const override { return 900; }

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

    /// Frame step 6: lays out every canvas once the frame's updates are done, headless too.
    void PostLateUpdate() override;
    void Render() override;

    /// A graphic in draw order with what it inherits from above.
    struct Entry {
        Graphic* graphic;
        float alpha;          ///< product of the canvas group alphas above it
        bool blocksRaycasts;  ///< no group above it lets raycasts through
        float scale;          ///< its root canvas's scale factor
    };

private:
    /// Asks the renderer to call us for the overlay, once there is a GL context.
    void EnsureSubmitter();
    /// Active, enabled graphics of the root canvases in draw order.
    void CollectGraphics(std::vector<Entry>& out) const;

    Scene& _scene;
    std::vector<Ref<Canvas>> _canvases;
    UiDrawList _drawList;
    std::vector<Entry> _graphics;  ///< scratch, refilled per use
    /// Shared with the renderer's callback, which may outlive this service during scene teardown.
    std::shared_ptr<CanvasSystem*> _self;
    bool _submitting = false;
    int _layoutFrame = -1;  ///< Time::frameCount of the last full layout
};

} // namespace engine
