// Component types and resource loaders of the render module: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

// Asset loaders go in first, then the component types. A new component of this module needs its
// own line here, and its declaration must be visible through the includes; SoftBodyRenderer has no
// header of its own name above, so it arrives through one of the others.
void RegisterRenderModule() {
    RegisterRenderAssetLoaders();
    REGISTER_COMPONENT(Camera);
    REGISTER_COMPONENT(Light);
    REGISTER_COMPONENT(LineRenderer);
    REGISTER_COMPONENT(MeshFilter);
    REGISTER_COMPONENT(MeshRenderer);
    REGISTER_COMPONENT(ParticleSystem);
    REGISTER_COMPONENT(Renderer);
    REGISTER_COMPONENT(RopeRenderer);
    REGISTER_COMPONENT(SoftBodyRenderer);
    REGISTER_COMPONENT(SkinnedMeshRenderer);
}

} // namespace engine
