#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

class RectTransform;

/// The root of a screen-space UI: drawn over every camera, sized to the screen, with canvas
/// units scaled to pixels by `scaleFactor` (set by a CanvasScaler on the same object). A canvas
/// below another canvas is part of that one. Canvases with a higher sortingOrder draw on top and
/// take pointer events first.
class Canvas final : public Component {
public:
    int sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float scale);
    /// Whether no canvas lies above this one.
    bool isRootCanvas() const;
    /// The outermost canvas this one belongs to (itself when it is a root).
    Canvas& rootCanvas();
    RectTransform& rectTransform() const;

    /// Sizes a root canvas to a screen of `screenSize` pixels (scaler first), placing it so
    /// that world x, y are screen pixels.
    void FitToScreen(Vector2 screenSize);

    /// Runs the layout of every canvas of the active scene now (scaler, layout groups, fitters,
    /// positions), instead of waiting for the next frame's pass.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float _scaleFactor = 1;
};

} // namespace engine
