#pragma once
#include <functional>
#include <string>

#include "engine/canvas/TextAnchor.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace Tovik {

/// Small builders for the kit's own screen elements (the ad stand-in's views, the default
/// emergency button), which have no templates. Canvas units are screen pixels.
namespace KitCanvas {

/// A root canvas of its own, drawn above canvases with a lower `sortingOrder`.
engine::RectTransform& Root(engine::Scene& scene, const std::string& name, int sortingOrder);
/// An element under `parent`.
engine::RectTransform& Element(engine::Transform& parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size);
/// An element filling `parent`, less `inset` pixels on every side.
engine::RectTransform& Fill(engine::Transform& parent, const std::string& name, float inset = 0);
engine::Image& AddImage(engine::RectTransform& element, engine::Color color, bool raycastTarget = true);
engine::Text& AddText(engine::RectTransform& element, const std::string& text, int fontSize, engine::TextAnchor alignment,
                      engine::Color color = engine::Color::white);
/// A labelled button that runs `onClick`.
engine::RectTransform& Button(engine::Transform& parent, const std::string& name, const std::string& label, int fontSize,
                              engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick);

} // namespace KitCanvas
} // namespace Tovik
