/*
 * Builds the quads of a UI picture from its rectangle, its sprite and its drawing type.
 * PopulateMesh first works out the sprite's texture coordinates, then emits up to nine quads for a
 * bordered sliced sprite or a single quad otherwise, fitted to the sprite's aspect or cut to the
 * fill amount. The preferred sizes come from the sprite alone, not from the current rectangle.
 */
#include "engine/canvas/Image.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

REFLECT_COMPONENT(Image) {
    type.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount);
}

namespace {
// Canvas units per sprite pixel come from the sprite's pixels-per-unit against this reference.
constexpr float kReferencePixelsPerUnit = 100;
} // namespace

// A sprite 64 pixels wide at 200 pixels per unit measures 64 * 100 / 200 = 32 canvas units.
// Without a sprite the size is zero.
Vector2 Image::NativeSize() const {
    if (!sprite) return {};
    float unitsPerPixel = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
    return sprite->rect.size() * unitsPerPixel;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // Both anchors end up at anchorMin, so a stretched element gives up its stretch.
    rt->anchorMax = rt->anchorMin;
    rt->SetSizeDelta(NativeSize());
}

float Image::preferredWidth() const { return NativeSize().x; }
float Image::preferredHeight() const { return NativeSize().y; }

void Image::PopulateMesh(UiMeshBuilder& builder) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    // Texture coordinates of the sprite's rectangle.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Without a usable texture the coordinates stay 0 to 1, which also avoids dividing by a zero
    // size.
    if (texture && texture->width() > 0 && texture->height() > 0) {
        u0 = sprite->rect.xMin() / float(texture->width());
        u1 = sprite->rect.xMax() / float(texture->width());
        v0 = sprite->rect.yMin() / float(texture->height());
        v1 = sprite->rect.yMax() / float(texture->height());
    }

    // A sliced image whose sprite has no border falls through to the single quad below.
    if (type == Type::Sliced && sprite && sprite->hasBorder()) {
        // Borders keep their size; the edges stretch along one axis and the middle along both.
        float scale = kReferencePixelsPerUnit / sprite->pixelsPerUnit / Mathf::Max(pixelsPerUnitMultiplier, 1e-4f);
        float bl = sprite->border.x * scale, bb = sprite->border.y * scale, br = sprite->border.z * scale,
              bt = sprite->border.w * scale;
        // A rectangle smaller than its borders shrinks them in proportion.
        if (bl + br > r.width && bl + br > 0) {
            // Borders of 20 and 40 in a width of 30 give f = 0.5, so they become 10 and 20 and
            // leave no middle.
            float f = r.width / (bl + br);
            bl *= f;
            br *= f;
        }
        if (bb + bt > r.height && bb + bt > 0) {
            float f = r.height / (bb + bt);
            bb *= f;
            bt *= f;
        }
        float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
        float tw = float(texture->width()), th = float(texture->height());
        // Texture cuts use the unscaled border pixels, so a shrunken border still shows its whole
        // artwork.
        float us[4] = {u0, u0 + sprite->border.x / tw, u1 - sprite->border.z / tw, u1};
        float vs[4] = {v0, v0 + sprite->border.y / th, v1 - sprite->border.w / th, v1};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (x == 1 && y == 1 && !fillCenter) continue;
                // Skips columns and rows that have no extent, such as a missing border or a middle
                // squeezed to nothing.
                if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
                builder.AddRect(xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1], color, texture);
            }
        return;
    }

    float x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
    if (type == Type::Simple && preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
        float spriteAspect = sprite->rect.width / sprite->rect.height;
        if (r.width / r.height > spriteAspect) {
            float w = r.height * spriteAspect;
            // The pivot shares out the spare room: a square sprite in a 200 x 100 rectangle is 100
            // wide, and a pivot of 0.5 leaves 50 on each side.
            x0 = r.xMin() + (r.width - w) * rt->pivot.x;
            x1 = x0 + w;
        } else {
            float h = r.width / spriteAspect;
            y0 = r.yMin() + (r.height - h) * rt->pivot.y;
            y1 = y0 + h;
        }
    }
    if (type == Type::Filled) {
        float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Position and texture coordinate are cut by the same fraction, so the picture is
            // cropped, not squashed: 0.25 of a 200-wide image draws 50 units showing its left
            // quarter.
            x1 = x0 + (x1 - x0) * amount;
            u1 = u0 + (u1 - u0) * amount;
        } else {
            y1 = y0 + (y1 - y0) * amount;
            v1 = v0 + (v1 - v0) * amount;
        }
    }
    builder.AddRect(x0, y0, x1, y1, u0, v0, u1, v1, color, texture);
}

} // namespace engine
