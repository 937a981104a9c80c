/*
 * Sizes a group from its children and then stacks them in a row or a column, one axis at a time.
 * CalcAlongAxis reduces the children's sizes to a minimum, preferred and flexible total per axis,
 * and SetChildrenAlongAxis later divides the group's actual size using those stored totals, so it
 * must run after the calculation for the same axis. Placement writes the children's RectTransform
 * fields without moving their transforms; the layout pass does that at its end through ApplyTree.
 */
#include "engine/canvas/LayoutGroup.h"

#include <algorithm>

#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutRebuilder.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RectOffset::Reflect(FieldList<RectOffset>& f) {
    f.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

REFLECT_COMPONENT(LayoutGroup) { type.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment); }

REFLECT_COMPONENT(HorizontalOrVerticalLayoutGroup) {
    type.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// The direction is the constant that each class passes to CalcAlongAxis and SetChildrenAlongAxis,
// so there are no further fields to register.
REFLECT_COMPONENT(VerticalLayoutGroup) { type.Base<HorizontalOrVerticalLayoutGroup>(); }
REFLECT_COMPONENT(HorizontalLayoutGroup) { type.Base<HorizontalOrVerticalLayoutGroup>(); }

// The cast is unchecked: the group must sit on an object whose transform is a RectTransform.
RectTransform& LayoutGroup::rect() const { return static_cast<RectTransform&>(transform()); }

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    // Outside a pass the list is gathered again on each call, since children may have changed
    // without the pass id moving.
    if (_childrenPass == LayoutRebuilder::passId() && LayoutRebuilder::inPass()) return _children;
    _childrenPass = LayoutRebuilder::passId();
    std::vector<RectTransform*>& out = _children;
    out.clear();
    for (Transform* child : transform().children()) {
        auto* rt = RectTransform::Of(child);
        if (!rt || !rt->gameObject().activeInHierarchy()) continue;
        // The lookup skips disabled components, so a disabled LayoutElement does not exclude its
        // child.
        const LayoutElement* le = LayoutRebuilder::Element(*rt);
        if (le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// With padding 10 on both sides, 80 required and 200 available, the surplus is 100; a fraction of
// 0.5 starts the content at 10 + 50 = 60. A negative surplus moves the start back, so at that
// fraction oversized content spills out equally on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding, float available) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float surplus = available - required;
    float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
    return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetEdgeFields(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    // The size is read before SetEdgeFields collapses the anchors, so a child stretched by its
    // anchors keeps its current length as a fixed one.
    SetChildAlongAxis(child, axis, pos, child.rect().size()[axis]);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

// A child whose size is not controlled reports its current size as both minimum and preferred.
// Otherwise the values come from LayoutRebuilder, where a nested group's totals are already up to
// date because the pass calculates children first.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        min = preferred = child.rect().size()[axis];
        flexible = 0;
    } else {
        min = LayoutRebuilder::GetMinSize(child, axis);
        preferred = LayoutRebuilder::GetPreferredSize(child, axis);
        flexible = LayoutRebuilder::GetFlexibleSize(child, axis);
    }
    // Force expand only raises the weight to at least 1: 0 becomes 1, while 3 stays 3. It also
    // applies to uncontrolled children, whose cell then grows although they do not.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when this axis is not the stacking one, such as the width of a column; sizes are then
    // combined by maximum instead of by sum.
    bool across = isVertical != (axis == 1);
    const auto& children = LayoutChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (across) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added one spacing, but there is one gap fewer than children. Minimums 30 and 50
    // with padding 20 and spacing 10 give 20 + 40 + 60 - 10 = 110. An empty group has no gap to
    // take back.
    if (!across && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

// Reads the group's own size from its current fields, so its parent must have placed it on this
// axis first.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rect().rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
    bool across = isVertical != (axis == 1);
    // This is a copy, because reversing the cached list in place would change the order for later
    // calls in the same pass.
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (across) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // The inner maximum keeps the upper bound from falling below the lower one, which
            // std::clamp requires. With size 200, inner size 180, minimum 50 and preferred 100, a
            // child gets 100 if its flexible size is 0 and 180 if it is positive. A minimum of 250
            // wins and overflows.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required, size);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float offsetInCell = (required - child->rect().size()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    float surplus = size - totalPreferredSize(axis);
    if (surplus > 0) {
        // Without flexible children the whole block is shifted by the alignment; otherwise the
        // surplus is shared by weight. A surplus of 100 over a flexible total of 2 gives 50 per
        // unit. The stored total includes padding, which GetStartOffset adds itself, hence the
        // subtraction.
        if (totalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, totalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()), size);
        else
            itemFlexibleMultiplier = surplus / totalFlexibleSize(axis);
    }
    // Between the minimum and the preferred total, every child gets the same fraction of its range.
    float minMaxLerp = 0;
    // Equal totals would divide by zero. With totals 100 and 200 and a size of 150 the fraction is
    // 0.5, so a child ranging from 40 to 60 gets 50. Below the minimum total it clamps to 0 and
    // the children overflow.
    if (totalMinSize(axis) != totalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->rect().size()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child does not
        // shift the ones after it.
        pos += childSize + spacing;
    }
}

} // namespace engine
