/*
 * Collects one frame's UI quads into shared vertex and index arrays, merging consecutive quads of
 * one texture into a batch. BeginElement opens a record that the following AddQuad calls extend
 * until the next one opens.
 */
#include "engine/canvas/UiDrawList.h"

namespace engine {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    elements.clear();
}

void UiDrawList::BeginElement(ObjectId graphic) {
    elements.push_back({graphic, uint32_t(vertices.size()), 0});
}

void UiDrawList::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color32 color, const Texture* texture) {
    uint32_t base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    // Only the last batch is compared, so draw order survives: textures A, A, B, A give three
    // batches.
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, uint32_t(indices.size()), 0});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    batches.back().indexCount += 6;
    // Quads added before the first BeginElement belong to no element.
    if (!elements.empty()) elements.back().vertexCount = uint32_t(vertices.size()) - elements.back().firstVertex;
}

const UiDrawList::Element* UiDrawList::Find(ObjectId graphic) const {
    for (const Element& e : elements)
        if (e.graphic == graphic && e.vertexCount > 0) return &e;
    return nullptr;
}

} // namespace engine
