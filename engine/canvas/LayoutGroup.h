#pragma once
#include <vector>

#include "engine/canvas/TextAnchor.h"
#include "engine/core/Component.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

class RectTransform;

/// Space kept free inside a rectangle's edges, canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    static void Reflect(FieldList<RectOffset>& f);
};

/// Base of the components that size and place their children. The layout pass asks every group
/// for its sizes bottom-up (CalculateLayoutInput), then lets it place its children top-down
/// (SetLayout), first along the horizontal axis, then the vertical one.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Sizes of the group from its children, axis 0 horizontal, 1 vertical; canvas units.
    float totalMinSize(int axis) const { return _totalMin[axis]; }
    float totalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float totalFlexibleSize(int axis) const { return _totalFlexible[axis]; }

    virtual void CalculateLayoutInput(int axis) = 0;
    virtual void SetLayout(int axis) = 0;

protected:
    /// The children that take part: active, with a RectTransform, not ignoring layout (gathered once per pass).
    const std::vector<RectTransform*>& LayoutChildren();
    RectTransform& rect() const;
    /// Where content of `requiredSpace` (padding excluded) starts along `axis`, from the left or the
    /// top, in a group `available` units long.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding, float available) const;
    /// Places a child `pos` units in from the left (axis 0) or top (axis 1), `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    /// Places a child keeping its size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);

private:
    float _totalMin[2] = {};
    float _totalPreferred[2] = {};
    float _totalFlexible[2] = {};
    std::vector<RectTransform*> _children;
    uint32_t _childrenPass = 0;
};

/// Stacks children in a row or a column, with spacing, and optionally sizes them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;   ///< children share the spare width
    bool childForceExpandHeight = true;
    bool childControlWidth = true;       ///< the group sets the children's widths
    bool childControlHeight = true;
    bool reverseArrangement = false;     ///< last child first

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, true); }
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

/// Children in a row, left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, false); }
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

} // namespace engine
