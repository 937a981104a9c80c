#pragma once
#include <ostream>

#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

namespace engine {

/// An axis-aligned 2D rectangle, x and y its minimum corner (bottom-left with y up); pixels or
/// canvas units.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    /// Moves the minimum edge, keeping the maximum edge where it is.
    constexpr void SetXMin(float value) { width += x - value; x = value; }
    constexpr void SetYMin(float value) { height += y - value; y = value; }
    /// Moves the maximum edge, keeping the minimum edge where it is.
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }
    constexpr void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    constexpr void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    /// Moves the rectangle so its centre is c, keeping its size.
    constexpr void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

    /// Whether point is inside; the minimum edges count as inside, the maximum edges do not,
    /// so rectangles that tile a grid never both claim a point. A negative width or height
    /// is read as the same area with its corners swapped.
    constexpr bool Contains(const Vector2& point) const {
        float x0 = Mathf::Min(xMin(), xMax()), x1 = Mathf::Max(xMin(), xMax());
        float y0 = Mathf::Min(yMin(), yMax()), y1 = Mathf::Max(yMin(), yMax());
        return point.x >= x0 && point.x < x1 && point.y >= y0 && point.y < y1;
    }
    /// Whether the rectangles share some area (touching edges do not overlap).
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    /// Point for normalized coordinates (0, 0) = minimum corner, (1, 1) = maximum; clamped.
    constexpr Vector2 NormalizedToPoint(const Vector2& n) const {
        return {Mathf::Lerp(xMin(), xMax(), n.x), Mathf::Lerp(yMin(), yMax(), n.y)};
    }
    /// Normalized coordinates of point, each clamped to [0, 1].
    constexpr Vector2 PointToNormalized(const Vector2& p) const {
        return {Mathf::InverseLerp(xMin(), xMax(), p.x), Mathf::InverseLerp(yMin(), yMax(), p.y)};
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "Rect(x " << FormatFloat(r.x) << ", y " << FormatFloat(r.y) << ", width " << FormatFloat(r.width)
              << ", height " << FormatFloat(r.height) << ')';
}

} // namespace engine
