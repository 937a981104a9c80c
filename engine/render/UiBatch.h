#pragma once
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace engine {

class Scene;
class Texture;

/// Textured, coloured quads drawn in screen space over every camera's image: the canvas draws
/// its UI through this. Coordinates are screen pixels with the origin at the bottom-left; uv (0, 0)
/// is a texture's bottom-left. Quads draw in submission order with alpha blending, no depth.
///
/// Each frame the render pipeline makes a batch of the screen's size, calls every submitter of the
/// scene in order, then draws the batch. Headless runs have no GL and call no submitter; a batch
/// can also be made and filled directly (tests of layouts read quads()).
///
///     int id = UiBatch::AddSubmitter(scene, [](UiBatch& batch) {
///         batch.DrawQuad({20, 20, 200, 80}, {0, 0, 1, 1}, nullptr, Color(1, 0.5f, 0, 1));
///     });
class UiBatch {
public:
    using Submitter = std::function<void(UiBatch&)>;

    /// One drawn quad: corners bottom-left, bottom-right, top-right, top-left.
    struct Quad {
        Vector2 positions[4];
        Vector2 uvs[4];
        Color color;
        const Texture* texture;  ///< null draws plain colour
        int clip;                ///< index into clipRects(), -1 unclipped
    };

    /// Calls `submit` every rendered frame of `scene`, after the cameras; lower `order` first.
    /// Returns the id for RemoveSubmitter.
    static int AddSubmitter(Scene& scene, Submitter submit, int order = 0);
    static void RemoveSubmitter(Scene& scene, int id);

    /// A batch for a screen of `size` pixels.
    explicit UiBatch(Vector2 size) : _size(size) {}

    /// The screen size in pixels.
    Vector2 size() const { return _size; }
    /// An axis-aligned quad covering `rect`, showing the `uv` part of `texture` (null: white)
    /// multiplied by `color`. The texture must live until the frame is drawn.
    void DrawQuad(const Rect& rect, const Rect& uv, const Texture* texture, const Color& color);
    /// A quad of any shape (rotated UI), corners bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Texture* texture, const Color& color);
    /// Quads from now on are cut to `rect` (intersected with the clip in force); PopClipRect undoes it.
    void PushClipRect(const Rect& rect);
    void PopClipRect();

    const std::vector<Quad>& quads() const { return _quads; }
    const std::vector<Rect>& clipRects() const { return _clipRects; }
    void Clear();

private:
    Vector2 _size;
    std::vector<Quad> _quads;
    std::vector<Rect> _clipRects;
    std::vector<int> _clipStack;
};

} // namespace engine
