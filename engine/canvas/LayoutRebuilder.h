#pragma once

namespace engine {

class RectTransform;

/// The layout pass of a UI tree: content sizes bottom-up, then fitters and layout groups
/// top-down, horizontal axis first (text heights depend on the widths), then every element's
/// position. The canvas runs it each frame before pointer events and before drawing; call
/// ForceRebuildLayoutImmediate to see the result at once.
class LayoutRebuilder {
public:
    /// Lays out `root` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);

    /// The sizes layout reads for an element along axis 0 (width) or 1 (height), canvas units:
    /// a LayoutElement's value when set, else its layout group's totals, else its graphic's.
    static float GetMinSize(RectTransform& element, int axis);
    static float GetPreferredSize(RectTransform& element, int axis);
    static float GetFlexibleSize(RectTransform& element, int axis);
};

} // namespace engine
