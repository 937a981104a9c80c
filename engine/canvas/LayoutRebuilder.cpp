#include "engine/canvas/LayoutRebuilder.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/ContentSizeFitter.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

uint32_t g_pass = 1;
int g_depth = 0;           ///< passes running (a pass may start another below it)
float g_passScale = 1;     ///< screen pixels per canvas unit of the tree being laid out

// Sizes bottom-up: children first, so a group's totals see its children's totals.
void CalculateInput(RectTransform& rt, int axis) {
    if (!rt.gameObject().activeInHierarchy()) return;
    for (Transform* child : rt.children())
        if (auto* c = RectTransform::Of(child)) CalculateInput(*c, axis);
    if (LayoutGroup* group = LayoutRebuilder::Group(rt)) group->CalculateLayoutInput(axis);
}

float ElementValue(const LayoutElement* le, float LayoutElement::*field) { return le ? le->*field : -1.0f; }

} // namespace

const RectTransform::LayoutComponents& LayoutRebuilder::Components(RectTransform& rt) {
    RectTransform::LayoutComponents& c = rt._layout;
    // Outside a pass components may have come or gone since the last one: look again.
    if (c.pass == g_pass && g_depth > 0) return c;
    c = {};
    c.pass = g_pass;
    for (auto& owned : rt.gameObject().components()) {
        Component* comp = owned.get();
        if (!comp->enabled() || comp == &rt) continue;
        // The four kinds are unrelated classes: once one cast succeeds the others cannot.
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (!c.graphic) c.graphic = g;
        } else if (auto* group = dynamic_cast<LayoutGroup*>(comp)) {
            if (!c.group) c.group = group;
        } else if (auto* e = dynamic_cast<LayoutElement*>(comp)) {
            if (!c.element) c.element = e;
        } else if (auto* f = dynamic_cast<ContentSizeFitter*>(comp)) {
            if (!c.fitter) c.fitter = f;
        }
    }
    return c;
}

uint32_t LayoutRebuilder::passId() { return g_pass; }
bool LayoutRebuilder::inPass() { return g_depth > 0; }
float LayoutRebuilder::passScaleFactor() { return g_passScale; }
const LayoutElement* LayoutRebuilder::Element(RectTransform& rt) { return Components(rt).element; }
LayoutGroup* LayoutRebuilder::Group(RectTransform& rt) { return Components(rt).group; }
ContentSizeFitter* LayoutRebuilder::Fitter(RectTransform& rt) { return Components(rt).fitter; }

namespace {
// Placement top-down: an element's own size is settled before its group places the children.
void SetLayout(RectTransform& rt, int axis) {
    if (!rt.gameObject().activeInHierarchy()) return;
    if (ContentSizeFitter* fitter = LayoutRebuilder::Fitter(rt)) fitter->SetLayout(axis);
    if (LayoutGroup* group = LayoutRebuilder::Group(rt)) group->SetLayout(axis);
    for (Transform* child : rt.children())
        if (auto* c = RectTransform::Of(child)) SetLayout(*c, axis);
}
} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Canvas* canvas = root.gameObject().GetComponentInParent<Canvas>();
    float outerScale = g_passScale;
    g_passScale = canvas ? canvas->rootCanvas().scaleFactor() : 1.0f;
    // Components may have come or gone since the last pass.
    ++g_pass;
    ++g_depth;
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInput(root, axis);
        SetLayout(root, axis);
    }
    RectTransform* parent = root.parentRectTransform();
    root.ApplyTree(parent ? parent->rect() : Rect{});
    --g_depth;
    g_passScale = outerScale;
}

float LayoutRebuilder::GetMinSize(RectTransform& element, int axis) {
    const auto& c = Components(element);
    float v = ElementValue(c.element, axis == 0 ? &LayoutElement::minWidth : &LayoutElement::minHeight);
    if (v >= 0) return v;
    if (c.group) return c.group->totalMinSize(axis);
    if (c.graphic) return axis == 0 ? c.graphic->minWidth() : c.graphic->minHeight();
    return 0;
}

float LayoutRebuilder::GetPreferredSize(RectTransform& element, int axis) {
    const auto& c = Components(element);
    float min = GetMinSize(element, axis);
    float v = ElementValue(c.element, axis == 0 ? &LayoutElement::preferredWidth : &LayoutElement::preferredHeight);
    if (v >= 0) return std::max(min, v);
    if (c.group) return std::max(min, c.group->totalPreferredSize(axis));
    if (c.graphic) return std::max(min, axis == 0 ? c.graphic->preferredWidth() : c.graphic->preferredHeight());
    return min;
}

float LayoutRebuilder::GetFlexibleSize(RectTransform& element, int axis) {
    const auto& c = Components(element);
    float v = ElementValue(c.element, axis == 0 ? &LayoutElement::flexibleWidth : &LayoutElement::flexibleHeight);
    if (v >= 0) return v;
    if (c.group) return c.group->totalFlexibleSize(axis);
    return 0;
}

} // namespace engine
