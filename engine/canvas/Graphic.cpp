/*
 * Shared base behaviour of drawn UI elements. The mesh builder takes quads in local units,
 * transforms their corners to screen pixels, applies the inherited opacity and appends them to the
 * draw list; AddRect is a shorthand that ends in AddQuad.
 */
#include "engine/canvas/Graphic.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Graphic) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void UiMeshBuilder::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color, const Texture* texture) {
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 p = _toScreen.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
        screen[i] = {p.x, p.y};
    }
    Color c = color;
    // Opacities multiply: a colour alpha of 0.5 under a builder alpha of 0.5 is drawn at 0.25.
    c.a *= _alpha;
    _out.AddQuad(screen, uvs, Color32(c), texture);
}

void UiMeshBuilder::AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& color,
                            const Texture* texture) {
    const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    AddQuad(corners, uvs, color, texture);
}

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(&transform()); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    // An object without a RectTransform has no area and is never hit.
    return rt && rt->ContainsScreenPoint(screenPoint);
}

} // namespace engine
