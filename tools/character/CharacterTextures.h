#pragma once
#include "engine/core/Vector2.h"
#include "engine/platform/PixelImage.h"

namespace character {

/// The character's texture atlas. The lower half holds two colour swatches (body and joints);
/// the upper half is the head's map (longitude across, latitude up) with the face at its middle.
/// The broken look is the same layout in greys, with crossed-out eyes.
class CharacterTextures {
public:
    static constexpr int kSize = 512;

    /// Where body shapes and joint balls sample their colour.
    static constexpr engine::Vector2 kBodyUv{0.25f, 0.25f};
    static constexpr engine::Vector2 kJointUv{0.75f, 0.25f};
    /// The head map's coordinate for a point of the head sphere's parameter square.
    static engine::Vector2 HeadUv(engine::Vector2 parameter) { return {parameter.x, 0.5f + 0.5f * parameter.y}; }

    static engine::PixelImage Paint(bool broken);
};

}  // namespace character
