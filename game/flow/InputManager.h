#pragma once
#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"

/// Turns the UI event system's pointer events into the shared pointer record (Data::input).
/// It sits on a full-screen canvas element under the buttons, so every touch that misses a button
/// reaches it. Game code reads the record once per frame and never handles pointer events itself.
/// Positions are always the engine's current pointer position at the moment of the event.
class InputManager : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerClickHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    /// LateUpdate runs after every other component's, so the one-frame flags last the whole frame.
    static constexpr int executionOrder = 10000;

    /// Makes sure the scene has the event system that feeds this component.
    void Awake() override;
    /// Does nothing.
    void Initialize() {}
    /// Once per frame before the level loop advances (only after start-up has finished): the
    /// previous pointer position moves to prevPointerDownPosition and the current one is read.
    void UpdateEvent();

    // ---- pointer events from the canvas event system; the event's own positions are not used ----
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    /// Lowers the one-frame flags after all per-frame updates of the frame.
    void LateUpdate() override;
};
