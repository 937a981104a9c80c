/*
 * Builds canvas objects in code, each step adding components to a scene object and returning a
 * reference to one of them. Element does the layout work, Fill and Button are built on it, and
 * AddImage and AddText put graphics on an existing element. The returned references hold only as
 * long as the scene keeps those objects.
 */
#include "kit/KitCanvas.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "kit/KitButton.h"

namespace Tovik::KitCanvas {

engine::RectTransform& Root(engine::Scene& scene, const std::string& name, int sortingOrder) {
    engine::GameObject& go = scene.CreateGameObject(name);
    auto* rect = go.AddComponent<engine::RectTransform>();
    go.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return *rect;
}

// The new object goes into the parent's own scene. With equal anchors `size` is the element's
// size, and with spread anchors it is added to the span between them.
engine::RectTransform& Element(engine::Transform& parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& go = parent.gameObject().scene().CreateGameObject(name, &parent);
    auto* rect = go.AddComponent<engine::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

engine::RectTransform& Fill(engine::Transform& parent, const std::string& name, float inset) {
    // The anchors span the whole parent, so the size is a correction: an inset of 10 gives -20 per
    // axis, which the centred pivot splits into 10 on each side.
    return Element(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

engine::Image& AddImage(engine::RectTransform& element, engine::Color color, bool raycastTarget) {
    auto* image = element.gameObject().AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return *image;
}

engine::Text& AddText(engine::RectTransform& element, const std::string& text, int fontSize, engine::TextAnchor alignment,
                      engine::Color color) {
    auto* label = element.gameObject().AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    // Labels let the pointer through, so text lying over a button does not take the click from it.
    label->raycastTarget = false;
    return *label;
}

engine::RectTransform& Button(engine::Transform& parent, const std::string& name, const std::string& label, int fontSize,
                              engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick) {
    // One point serves as both anchors and pivot, so `position` is measured from the matching
    // point of the parent. Anchor (1, 0) with position (-10, 10) puts the bottom right corner 10
    // pixels in from both edges.
    engine::RectTransform& rect = Element(parent, name, anchor, anchor, anchor, position, size);
    // The image keeps its default raycastTarget of true and gives the button a surface the pointer
    // can hit.
    AddImage(rect, engine::Color(0.95f, 0.95f, 0.95f, 0.9f));
    AddText(Fill(rect, "Label"), label, fontSize, engine::TextAnchor::MiddleCenter, engine::Color(0.1f, 0.1f, 0.1f, 1));
    // KitButton sits on the same object as the image, where the click arrives.
    rect.gameObject().AddComponent<KitButton>()->onClick = std::move(onClick);
    return rect;
}

} // namespace Tovik::KitCanvas
