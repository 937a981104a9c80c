#pragma once
#include <cstdint>

#include "engine/canvas/RectTransform.h"

namespace engine {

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

    /// Counts layout passes; per-pass caches (component lookups, canvas scale) compare against it.
    static uint32_t passId();
    /// Whether a layout pass is running now.
    static bool inPass();
    /// Screen pixels per canvas unit of the tree the running pass lays out.
    static float passScaleFactor();
    /// The layout components of an element, looked up once per pass.
    static const LayoutElement* Element(RectTransform& element);
    static LayoutGroup* Group(RectTransform& element);
    static ContentSizeFitter* Fitter(RectTransform& element);

private:
    static const RectTransform::LayoutComponents& Components(RectTransform& element);
};

} // namespace engine
