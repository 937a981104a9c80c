#pragma once
#include <memory>

#include "engine/canvas/Graphic.h"

namespace engine {

struct Sprite;

/// A UI picture: a sprite stretched over its RectTransform, or a plain colour rectangle when it
/// has no sprite. `color` tints the sprite.
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<const Sprite> sprite;  ///< null: a plain colour rectangle
    Type type = Type::Simple;
    bool preserveAspect = false;           ///< Simple: fit the sprite inside the rectangle without distortion
    bool fillCenter = true;                ///< Sliced: draw the middle part
    float pixelsPerUnitMultiplier = 1;     ///< Sliced: larger values draw thinner borders
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;                  ///< Filled: 0..1 of the rectangle shown, from the left or the bottom

    /// Sizes the RectTransform to the sprite's own size.
    void SetNativeSize();

    void PopulateMesh(UiMeshBuilder& builder) override;
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    /// The sprite's size in canvas units.
    Vector2 NativeSize() const;
};

} // namespace engine
