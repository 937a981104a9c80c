#pragma once
#include <memory>

#include "engine/core/Component.h"

class MyRenderPassFeature;

/// Adds a MyRenderPassFeature to the scene's render pipeline while enabled, so the level's
/// shaders can read "_ScreenTexture".
class ScreenTextureFeature : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// The feature while installed, else null.
    const MyRenderPassFeature* feature() const { return _feature.get(); }

private:
    std::shared_ptr<MyRenderPassFeature> _feature;
};
