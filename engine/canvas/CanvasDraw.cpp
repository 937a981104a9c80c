#include "engine/canvas/CanvasDraw.h"

#include "engine/canvas/UiDrawList.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/UiBatch.h"

namespace engine {

bool CanvasDraw::Available() { return GraphicsDevice::available(); }

void CanvasDraw::Submit(const UiDrawList& list, UiBatch& batch) {
    for (const UiDrawList::Batch& run : list.batches) {
        // Every quad is four vertices and six indices; the first index of a quad is its first vertex.
        for (uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; i += 6) {
            const UiVertex* v = &list.vertices[list.indices[i]];
            // The list runs bottom-left, top-left, top-right, bottom-right; the batch goes round the other way.
            const Vector2 corners[4] = {v[0].position, v[3].position, v[2].position, v[1].position};
            const Vector2 uvs[4] = {v[0].uv, v[3].uv, v[2].uv, v[1].uv};
            batch.DrawQuad(corners, uvs, run.texture, Color(v[0].color));
        }
    }
}

} // namespace engine
