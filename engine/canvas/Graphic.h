#pragma once
#include "engine/canvas/UiDrawList.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

class Canvas;
class RectTransform;

/// Turns a graphic's local-space quads into screen-space vertices of the draw list.
class UiMeshBuilder {
public:
    UiMeshBuilder(UiDrawList& out, const Matrix4x4& localToScreen, float alpha, float scaleFactor)
        : _out(out), _toScreen(localToScreen), _alpha(alpha), _scaleFactor(scaleFactor) {}
    /// Screen pixels per canvas unit (text rasterises at this scale to stay sharp).
    float scaleFactor() const { return _scaleFactor; }
    /// Corners in local canvas units, bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color, const Texture* texture);
    /// An axis-aligned quad in local units with a uv rectangle (u0, v0 at its bottom-left).
    void AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& color,
                 const Texture* texture);

private:
    UiDrawList& _out;
    const Matrix4x4& _toScreen;
    float _alpha;
    float _scaleFactor;
};

/// Base of every drawn UI element (Image, Text). Draws inside its RectTransform under a Canvas,
/// and can be hit by the pointer when `raycastTarget` is set.
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;   ///< takes pointer events (and hides what lies below it) even when transparent

    /// The element's RectTransform, or null when the object has a plain Transform.
    RectTransform* rectTransform() const;
    /// The canvas this graphic is drawn on (the nearest one above), or null.
    Canvas* canvas() const;

    /// Whether a pointer at `screenPoint` (pixels) hits this graphic.
    virtual bool Raycast(Vector2 screenPoint) const;
    /// Adds the graphic's quads.
    virtual void PopulateMesh(UiMeshBuilder& builder) = 0;

    // Sizes the graphic would like, for layout groups and content size fitters (canvas units).
    virtual float minWidth() const { return 0; }
    virtual float minHeight() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }
};

} // namespace engine
