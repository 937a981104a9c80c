#pragma once
#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"

/// Every on-screen button of the game. It records pointer events in four flags that game
/// routines poll once per frame; buttons are never wired to callbacks. The `just` flags last one
/// frame: they are lowered after all per-frame updates of the frame that raised them.
class UiButton : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    /// Lowers the one-frame flags after every other component's LateUpdate.
    static constexpr int executionOrder = 10000;

    /// A click (press and release on the button) arrived in this frame.
    bool justClicked = false;
    /// The pointer went down on the button in this frame.
    bool justPointerDown = false;
    /// The pointer that went down on the button was released in this frame.
    bool justPointerUp = false;
    /// The pointer is being held on the button.
    bool pointerDown = false;

    /// Enables or disables the button component (not its object); a disabled button raises no flags.
    void SetActive(bool active);

    // ---- pointer events, delivered by the canvas event system ----
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ClearFlags();
};
