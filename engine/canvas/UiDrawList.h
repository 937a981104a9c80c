#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {

class Texture;

/// One corner of a UI triangle, in screen pixels (origin bottom-left).
struct UiVertex {
    Vector2 position;
    Vector2 uv;       ///< 0..1 over the texture, (0, 0) its bottom-left pixel
    Color32 color;
};

/// What the canvas draws in one frame, back to front: vertices in screen pixels, triangles as
/// index triples, and runs of triangles that share a texture.
class UiDrawList {
public:
    struct Batch {
        const Texture* texture = nullptr;  ///< null: untextured (plain colour); owned by a sprite or font
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    /// The vertices one graphic produced (tests and the inspector look elements up by it).
    struct Element {
        ObjectId graphic;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
    };

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<Element> elements;

    void Clear();
    /// Starts the vertices of one graphic.
    void BeginElement(ObjectId graphic);
    /// A quad from corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color32 color, const Texture* texture);
    /// The element record of a graphic, or null when it drew nothing.
    const Element* Find(ObjectId graphic) const;
};

} // namespace engine
