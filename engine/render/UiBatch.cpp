/*
 * Collects the quads of a frame together with the clip rectangles that cut them. A quad stores an
 * index into the rectangle list, and the stack of open clips holds indices into that same list.
 * Submitters are not kept here but handed to the scene's RenderPipeline as overlays.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

int UiBatch::AddSubmitter(Scene& scene, Submitter submit, int order) {
    return scene.Service<RenderPipeline>().AddOverlay(std::move(submit), order);
}

// Does nothing when the scene has no pipeline.
void UiBatch::RemoveSubmitter(Scene& scene, int id) {
    if (RenderPipeline* pipeline = scene.FindService<RenderPipeline>()) pipeline->RemoveOverlay(id);
}

void UiBatch::DrawQuad(const Rect& rect, const Rect& uv, const Texture* texture, const Color& color) {
    const Vector2 corners[4] = {{rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMin()}, {rect.xMax(), rect.yMax()}, {rect.xMin(), rect.yMax()}};
    const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    DrawQuad(corners, uvs, texture, color);
}

void UiBatch::DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Texture* texture, const Color& color) {
    Quad q;
    std::copy(std::begin(corners), std::end(corners), q.positions);
    std::copy(std::begin(uvs), std::end(uvs), q.uvs);
    q.color = color;
    q.texture = texture;
    q.clip = _clipStack.empty() ? -1 : _clipStack.back();
    _quads.push_back(q);
}

void UiBatch::PushClipRect(const Rect& rect) {
    Rect r = rect;
    if (!_clipStack.empty()) {
        const Rect& outer = _clipRects[size_t(_clipStack.back())];
        float x0 = std::max(r.xMin(), outer.xMin()), y0 = std::max(r.yMin(), outer.yMin());
        float x1 = std::min(r.xMax(), outer.xMax()), y1 = std::min(r.yMax(), outer.yMax());
        // Disjoint rectangles collapse to zero size instead of turning inside out: an outer x
        // range 0..100 and a pushed 150..200 give x0 = 150 and x1 = 100, so the right edge becomes
        // 150.
        r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    _clipRects.push_back(r);
    _clipStack.push_back(int(_clipRects.size()) - 1);
}

// The rectangle stays in _clipRects, since quads already added refer to it by index. An unmatched
// pop is ignored.
void UiBatch::PopClipRect() {
    if (!_clipStack.empty()) _clipStack.pop_back();
}

void UiBatch::Clear() {
    _quads.clear();
    _clipRects.clear();
    _clipStack.clear();
}

} // namespace engine
