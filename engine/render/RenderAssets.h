#pragma once

namespace engine {

/// Registers the loaders of shaders, textures, materials, meshes and render textures with Resources.
void RegisterRenderAssetLoaders();

} // namespace engine
