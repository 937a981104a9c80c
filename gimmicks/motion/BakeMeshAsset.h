#pragma once
#include <string>

#include "engine/core/Component.h"

/// An authoring helper that names where a generated mesh would be saved; in the game its
/// MakeMesh does nothing.
class BakeMeshAsset : public engine::Component {
public:
    std::string _path;

    void MakeMesh() {}
};
