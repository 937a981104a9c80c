#pragma once
#include "engine/render/FramePass.h"

namespace engine {

/// Draws the shadow map of the main light, fitted to the main camera's near view, and binds it
/// (or a map that shadows nothing) for the cameras that follow.
class ShadowPass final : public FramePass {
public:
    void Execute(FrameContext& frame) override;
};

} // namespace engine
