#pragma once
#include <array>
#include <typeinfo>

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;

/// The placement of a UI element: a rectangle relative to its parent's rectangle. Anchors are
/// fractions of the parent rectangle (0,0 its bottom-left, 1,1 its top-right); the element's size
/// is the anchored span plus `sizeDelta`; `anchoredPosition` moves its pivot away from the anchor
/// reference point. Units are canvas units (screen pixels divided by the canvas scale factor).
///
/// The public fields may be written directly (templates, tweens); the local position that
/// follows from them is applied by the next layout pass, by any world query here, or at once by
/// the Set... helpers. Moving the Transform itself (SetLocalPosition, SetPosition) updates
/// `anchoredPosition` to match.
class RectTransform final : public Transform {
public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};             ///< fraction of the own rectangle that sits at the anchored position
    Vector2 anchoredPosition{};            ///< canvas units from the anchor reference point to the pivot
    Vector2 sizeDelta{100, 100};           ///< canvas units added to the anchored span

    /// `transform` as a RectTransform, or null when it is a plain Transform (cheaper than a dynamic_cast).
    static RectTransform* Of(Transform* transform) {
        return transform && typeid(*transform) == typeid(RectTransform) ? static_cast<RectTransform*>(transform) : nullptr;
    }

    // ---- queries ----
    /// The rectangle in local space (relative to the pivot), from the current fields and the parent's rectangle.
    Rect rect() const;
    /// The parent's rectangle in its local space; an empty rectangle when the parent is not a RectTransform.
    Rect parentRect() const;
    /// Bottom-left, top-left, top-right, bottom-right corners in world space (screen pixels under an overlay canvas).
    std::array<Vector3, 4> GetWorldCorners() const;
    /// The same corners in local space.
    std::array<Vector3, 4> GetLocalCorners() const;
    /// The axis-aligned bounds of the world corners.
    Rect worldRect() const;
    /// The parent's RectTransform, or null.
    RectTransform* parentRectTransform() const;

    /// Whether `screenPoint` (pixels) lies inside the rectangle, rotation and scale included.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    /// `screenPoint` (pixels) in this rectangle's local space (relative to the pivot). False when the
    /// plane of the rectangle is seen edge-on.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;

    // ---- mutators that apply at once ----
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);
    /// Sets the size along one axis, keeping the anchors (sizeDelta follows).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one edge of the parent, `inset` units in from it, `size` units wide along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Places the local position from the fields now (and the ancestors' positions first).
    void Apply();
    /// Places this element and every active one below it, given the parent's rectangle.
    void ApplyTree(const Rect& parentRect);

    /// The anchor reference point in the parent's local space.
    Vector2 AnchorReference() const;

protected:
    void OnTransformChanged() override;

private:
    friend class LayoutRebuilder;
    friend class LayoutGroup;
    friend class ContentSizeFitter;
    /// The field changes of SetInsetAndSizeFromParentEdge and SetSizeWithCurrentAnchors without
    /// placing anything: a layout pass places the whole tree once at its end.
    void SetEdgeFields(Edge edge, float inset, float size);
    void SetSizeFields(Axis axis, float size, const Rect& parent);
    /// The layout components of this object, looked up once per layout pass.
    struct LayoutComponents {
        uint32_t pass = 0;
        LayoutElement* element = nullptr;
        LayoutGroup* group = nullptr;
        ContentSizeFitter* fitter = nullptr;
        Graphic* graphic = nullptr;
    };
    mutable LayoutComponents _layout;
    /// Writes the local position the fields ask for, given the parent's rectangle.
    void ApplyWithParentRect(const Rect& parent);
    /// Applies the ancestors and this element; returns this element's rectangle.
    Rect ApplyChain();
    Vector2 AnchorReference(const Rect& parent) const;
    Rect RectWithParent(const Rect& parent) const;

    Vector2 _appliedLocal{};  ///< local xy last written or seen, to tell outside moves apart
    bool _tracking = false;
    bool _writing = false;
};

} // namespace engine
