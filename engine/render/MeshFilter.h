#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Mesh;

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    /// The mesh drawn (an asset, a primitive, or a mesh built in code and shared).
    std::shared_ptr<const Mesh> sharedMesh;
    /// A built-in shape to use when `sharedMesh` is empty: "Cube", "Sphere", "Capsule",
    /// "Cylinder", "Plane" or "Quad" (templates name primitives this way).
    std::string primitive;

    /// The mesh to draw: `sharedMesh`, else the named primitive, else null.
    std::shared_ptr<const Mesh> drawMesh() const;
    /// This filter's own copy of its mesh (made on first use and put into `sharedMesh`), for code
    /// that changes the mesh of one object only.
    Mesh* mesh();

private:
    std::shared_ptr<Mesh> _ownMesh;
};

} // namespace engine
