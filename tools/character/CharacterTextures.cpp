/*
 * Paints the character's texture atlas pixel by pixel. Paint picks a palette, fills the lower half
 * with two flat swatches and hands each upper-half pixel to Face, which layers features over the
 * body colour. The shape helpers return signed distances in pixels, which Coverage turns into
 * opacity. Feature sizes are multiples of pixelsPerRadian, so they read as angles on the head.
 */
#include "tools/character/CharacterTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace character {

using engine::Color;
using engine::Vector2;

namespace {

struct Palette {
    Color body, joint, eye, glint, blush;
};

const Palette kOriginal{{1.0f, 0.69f, 0.18f}, {1.0f, 0.93f, 0.84f}, {0.18f, 0.13f, 0.16f}, {1, 1, 1}, {1.0f, 0.52f, 0.56f}};
const Palette kBroken{{0.73f, 0.73f, 0.75f}, {0.55f, 0.55f, 0.57f}, {0.28f, 0.28f, 0.3f}, {0.73f, 0.73f, 0.75f}, {0.73f, 0.73f, 0.75f}};

/// Coverage of a shape from its signed distance in pixels (negative inside), one pixel of blur.
float Coverage(float distance) { return engine::Mathf::Clamp01(0.5f - distance); }

Color Blend(const Color& under, const Color& over, float amount) { return Color::Lerp(under, over, amount); }

// Exact for a circle, but it reads short along the longer axis of an ellipse: one pixel above an
// eye with radii of about 9.8 and 14.7 pixels gives about 0.67. Neither radius may be zero.
float Ellipse(Vector2 p, Vector2 centre, Vector2 radii) {
    Vector2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    const float k = std::sqrt(q.x * q.x + q.y * q.y);
    return (k - 1) * std::min(radii.x, radii.y);
}

// Clamping t gives the stroke round caps. The ends must differ, since their squared distance is
// the divisor.
float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 ab = b - a, ap = p - a;
    float t = engine::Mathf::Clamp01(Vector2::Dot(ap, ab) / Vector2::Dot(ab, ab));
    return (ap - ab * t).magnitude() - halfWidth;
}

/// The face at a head-map pixel given as (longitude, latitude) in pixels from the face's centre.
Color Face(Vector2 p, float pixelsPerRadian, bool broken, const Palette& palette) {
    const float k = pixelsPerRadian;
    Color c = palette.body;
    if (!broken) {
        for (float side : {-1.0f, 1.0f}) {
            c = Blend(c, palette.blush, 0.6f * Coverage(Ellipse(p, {side * 0.6f * k, -0.2f * k}, {0.13f * k, 0.07f * k})));
            c = Blend(c, palette.eye, Coverage(Ellipse(p, {side * 0.36f * k, 0.04f * k}, {0.12f * k, 0.18f * k})));
            // Goes on after the eye it sits on; the 0.04 offset ignores side, so both glints lean
            // the same way.
            c = Blend(c, palette.glint, Coverage(Ellipse(p, {(side * 0.36f + 0.04f) * k, 0.11f * k}, {0.045f * k, 0.05f * k})));
        }
        // A small smile: the lower part of a ring below the eyes.
        const float ring = std::fabs((p - Vector2{0, -0.08f * k}).magnitude() - 0.14f * k) - 0.022f * k;
        // The larger distance keeps what lies inside both shapes: below -0.15k and within 0.11k of
        // the middle.
        const float lower = std::max(p.y + 0.15f * k, std::fabs(p.x) - 0.11f * k);
        c = Blend(c, palette.eye, Coverage(std::max(ring, lower)));
    } else {
        for (float side : {-1.0f, 1.0f}) {
            Vector2 eye{side * 0.36f * k, 0.04f * k};
            const float d = 0.1f * k, w = 0.03f * k;
            // The smaller distance joins both strokes into one shape, so their crossing is blended
            // once.
            float cross = std::min(Segment(p, eye + Vector2{-d, -d}, eye + Vector2{d, d}, w),
                                   Segment(p, eye + Vector2{-d, d}, eye + Vector2{d, -d}, w));
            c = Blend(c, palette.eye, Coverage(cross));
        }
        c = Blend(c, palette.eye, Coverage(Segment(p, {-0.09f * k, -0.22f * k}, {0.09f * k, -0.22f * k}, 0.022f * k)));
    }
    return c;
}

}  // namespace

engine::PixelImage CharacterTextures::Paint(bool broken) {
    const Palette& palette = broken ? kBroken : kOriginal;
    engine::PixelImage image(kSize, kSize);
    const int half = kSize / 2;
    // The head map spans 2π of longitude across the width and π of latitude over the upper half.
    const float pixelsPerRadian = float(kSize) / (2 * engine::Mathf::PI);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Color c;
            if (y < half) {
                c = x < half ? palette.body : palette.joint;
            } else {
                // Offset of the pixel's centre from the face's centre at (256, 384); rows 256 to
                // 511 give -127.5 to 127.5.
                Vector2 p{float(x) + 0.5f - half, float(y) + 0.5f - (half + half / 2)};
                c = Face(p, pixelsPerRadian, broken, palette);
            }
            c.a = 1;
            image.at(x, y) = engine::Color32(c);
        }
    }
    return image;
}

}  // namespace character
