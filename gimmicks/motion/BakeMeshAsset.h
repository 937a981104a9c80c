#pragma once
#include <string>

#include "engine/core/Component.h"

/// An authoring helper that names where a mesh would be baked to; in a running game it does nothing.
class BakeMeshAsset : public engine::Component {
public:
    std::string _path;  ///< the resource path the mesh would be written to

    /// Does nothing: meshes are built while the level runs, never baked into files.
    void MakeMesh() {}
};
