#include "engine/canvas/LayoutRebuilder.h"

#include <algorithm>

#include "engine/canvas/ContentSizeFitter.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

template <class T>
T* Enabled(const GameObject& go) {
    for (auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

// Sizes bottom-up: children first, so a group's totals see its children's totals.
void CalculateInput(RectTransform& rt, int axis) {
    GameObject& go = rt.gameObject();
    if (!go.activeInHierarchy()) return;
    for (Transform* child : rt.children())
        if (auto* c = dynamic_cast<RectTransform*>(child)) CalculateInput(*c, axis);
    if (LayoutGroup* group = Enabled<LayoutGroup>(go)) group->CalculateLayoutInput(axis);
}

// Placement top-down: an element's own size is settled before its group places the children.
void SetLayout(RectTransform& rt, int axis) {
    GameObject& go = rt.gameObject();
    if (!go.activeInHierarchy()) return;
    if (ContentSizeFitter* fitter = Enabled<ContentSizeFitter>(go)) fitter->SetLayout(axis);
    if (LayoutGroup* group = Enabled<LayoutGroup>(go)) group->SetLayout(axis);
    for (Transform* child : rt.children())
        if (auto* c = dynamic_cast<RectTransform*>(child)) SetLayout(*c, axis);
}

float ElementValue(const LayoutElement* le, float LayoutElement::*field) { return le ? le->*field : -1.0f; }

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInput(root, axis);
        SetLayout(root, axis);
    }
    RectTransform* parent = root.parentRectTransform();
    root.ApplyTree(parent ? parent->rect() : Rect{});
}

float LayoutRebuilder::GetMinSize(RectTransform& element, int axis) {
    GameObject& go = element.gameObject();
    float v = ElementValue(Enabled<LayoutElement>(go), axis == 0 ? &LayoutElement::minWidth : &LayoutElement::minHeight);
    if (v >= 0) return v;
    if (LayoutGroup* group = Enabled<LayoutGroup>(go)) return group->totalMinSize(axis);
    if (Graphic* g = Enabled<Graphic>(go)) return axis == 0 ? g->minWidth() : g->minHeight();
    return 0;
}

float LayoutRebuilder::GetPreferredSize(RectTransform& element, int axis) {
    GameObject& go = element.gameObject();
    float min = GetMinSize(element, axis);
    float v = ElementValue(Enabled<LayoutElement>(go), axis == 0 ? &LayoutElement::preferredWidth : &LayoutElement::preferredHeight);
    if (v >= 0) return std::max(min, v);
    if (LayoutGroup* group = Enabled<LayoutGroup>(go)) return std::max(min, group->totalPreferredSize(axis));
    if (Graphic* g = Enabled<Graphic>(go)) return std::max(min, axis == 0 ? g->preferredWidth() : g->preferredHeight());
    return min;
}

float LayoutRebuilder::GetFlexibleSize(RectTransform& element, int axis) {
    GameObject& go = element.gameObject();
    float v = ElementValue(Enabled<LayoutElement>(go), axis == 0 ? &LayoutElement::flexibleWidth : &LayoutElement::flexibleHeight);
    if (v >= 0) return v;
    if (LayoutGroup* group = Enabled<LayoutGroup>(go)) return group->totalFlexibleSize(axis);
    return 0;
}

} // namespace engine
