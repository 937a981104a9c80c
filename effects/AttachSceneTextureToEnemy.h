#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}
class CaptureSceneCamera;

/// Shows a capture camera's picture on chosen renderers: their own materials get its texture
/// as "_SceneTexture" when created.
class AttachSceneTextureToEnemy : public engine::Component {
public:
    engine::Ref<CaptureSceneCamera> _captureSceneCamera;
    std::vector<engine::Ref<engine::MeshRenderer>> _needsAttachMeshRenderers;

    void Start() override;
};
