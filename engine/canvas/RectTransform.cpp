/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into a rectangle and a local position.
 * Rectangles are computed on demand from the fields up the parent chain, while the transform
 * follows only when one of the Apply methods runs. In the other direction, OnTransformChanged
 * folds outside moves back into anchoredPosition. SetSizeFields and SetEdgeFields change fields
 * alone, which lets a layout pass write many and apply them once; the other setters apply at once.
 */
#include "engine/canvas/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(RectTransform) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::parentRectTransform() const {
    return RectTransform::Of(parent());
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

// The result is in the element's own space, with the pivot at the origin. A parent width of 200,
// anchors 0.25 to 0.75 and a sizeDelta of 20 give a width of 120; with pivot 0.5, x is -60.
Rect RectTransform::RectWithParent(const Rect& parent) const {
    Vector2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x, parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectWithParent(parentRect()); }

// The point in the parent's space from which anchoredPosition is measured: the pivot's fraction of
// the way between the anchors.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    return {parent.x + parent.width * Mathf::Lerp(anchorMin.x, anchorMax.x, pivot.x),
            parent.y + parent.height * Mathf::Lerp(anchorMin.y, anchorMax.y, pivot.y)};
}

Vector2 RectTransform::AnchorReference() const { return AnchorReference(parentRect()); }

void RectTransform::ApplyWithParentRect(const Rect& parent) {
    Vector2 wanted = AnchorReference(parent) + anchoredPosition;
    Vector3 lp = localPosition();
    if (lp.x != wanted.x || lp.y != wanted.y) {
        // While this is set OnTransformChanged returns at once, so the element's own write is not
        // mistaken for an outside move.
        _writing = true;
        SetLocalPosition({wanted.x, wanted.y, lp.z});
        _writing = false;
    }
    _appliedLocal = wanted;
}

// Returns the element's rectangle so that each level uses its parent's result instead of walking
// up the chain again.
Rect RectTransform::ApplyChain() {
    // Ancestors first, so that every world matrix up the chain reflects its fields.
    RectTransform* p = parentRectTransform();
    Rect parent = p ? p->ApplyChain() : Rect{};
    ApplyWithParentRect(parent);
    return RectWithParent(parent);
}

void RectTransform::Apply() { ApplyChain(); }

// An inactive element ends the descent, so its subtree keeps its old positions.
void RectTransform::ApplyTree(const Rect& parent) {
    if (!gameObject().activeInHierarchy()) return;
    ApplyWithParentRect(parent);
    Rect own = RectWithParent(parent);
    for (Transform* child : children())
        if (auto* rt = RectTransform::Of(child)) rt->ApplyTree(own);
}

void RectTransform::OnTransformChanged() {
    if (_writing) return;
    Vector3 lp = localPosition();
    if (!_tracking) {
        // The first call comes from taking over the plain Transform: the fields (their defaults or
        // a template's values) decide where the element goes, not the position it had.
        _tracking = true;
        _appliedLocal = {lp.x, lp.y};
        return;
    }
    // Changes that leave x and y as last applied, such as a rotation, do not touch the fields.
    if (lp.x == _appliedLocal.x && lp.y == _appliedLocal.y) return;
    // Moved from outside (a tween, SetParent keeping the world position): keep the fields in step.
    anchoredPosition = Vector2{lp.x, lp.y} - AnchorReference();
    _appliedLocal = {lp.x, lp.y};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Field changes may not have reached the transforms yet, and the world matrix depends on the
    // whole chain.
    const_cast<RectTransform*>(this)->Apply();
    auto corners = GetLocalCorners();
    const Matrix4x4& m = localToWorldMatrix();
    for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

// The axis-aligned bounds of the corners, so larger than the element itself when it is rotated by,
// say, 45 degrees.
Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = Mathf::Min(x0, p.x);
        x1 = Mathf::Max(x1, p.x);
        y0 = Mathf::Min(y0, p.y);
        y1 = Mathf::Max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
    const_cast<RectTransform*>(this)->Apply();
    // The overlay canvas maps world x, y to pixels; intersect the view ray (along z) with the
    // element's plane, which matters only when the element is tilted out of the screen plane.
    Matrix4x4 toLocal = worldToLocalMatrix();
    Vector3 a = toLocal.MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    Vector3 b = toLocal.MultiplyPoint3x4({screenPoint.x, screenPoint.y, 1});
    float dz = b.z - a.z;
    // The ray runs parallel to the element's plane, so it hits only if it lies within that plane.
    if (Mathf::Abs(dz) < 1e-6f) {
        if (Mathf::Abs(a.z) > 1e-4f) return false;
        localPoint = {a.x, a.y};
        return true;
    }
    // Solves for z = 0 along the ray: a.z = 2 and b.z = 1 give dz = -1 and t = 2. The point may
    // lie outside the two samples.
    float t = -a.z / dz;
    localPoint = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition = position;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    sizeDelta = size;
    Apply();
}

void RectTransform::SetSizeFields(Axis axis, float size, const Rect& parent) {
    if (axis == Axis::Horizontal) sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    SetSizeFields(axis, size, parentRect());
    Apply();
}

// Both anchors move to the same edge, so sizeDelta becomes the size itself whatever the parent
// measures. From the top, inset 10, size 40 and pivot 0.5 give -10 - 20 = -30; from the left they
// give 10 + 20 = 30.
void RectTransform::SetEdgeFields(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromMax = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromMax ? 1.0f : 0.0f;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    anchoredPosition[axis] = fromMax ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    SetEdgeFields(edge, inset, size);
    Apply();
}

} // namespace engine
