/*
 * Puts a capture camera's texture on the listed renderers' materials, once, at Start.
 * CaptureSceneCamera resizes its texture object in place, so this single assignment survives a
 * change of screen size.
 */
#include "effects/AttachSceneTextureToEnemy.h"

#include "effects/CaptureSceneCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

REFLECT_COMPONENT(AttachSceneTextureToEnemy) {
    type.Field("_captureSceneCamera", &AttachSceneTextureToEnemy::_captureSceneCamera)
        .Field("_needsAttachMeshRenderers", &AttachSceneTextureToEnemy::_needsAttachMeshRenderers);
}

// At Start, not Awake: the capture camera makes its texture in its own Awake, which may come later.
void AttachSceneTextureToEnemy::Start() {
    const CaptureSceneCamera* capture = _captureSceneCamera.get();
    auto texture = capture ? capture->RenderTexture() : nullptr;
    // Covers both an unset capture reference and a capture component without a camera of its own,
    // for which RenderTexture() returns null.
    if (!texture) {
        engine::Log::Error("[AttachSceneTextureToEnemy] " + gameObject().name +
                           ": no capture camera texture; the screens show their plain material");
        return;
    }
    static const int sceneTexture = engine::Shader::PropertyToID("_SceneTexture");
    // Empty references and renderers without a material are skipped, so the remaining entries
    // still get the texture.
    for (auto& ref : _needsAttachMeshRenderers)
        if (engine::MeshRenderer* renderer = ref.get())
            if (engine::Material* material = renderer->material()) material->SetTexture(sceneTexture, texture);
}
