/*
 * Turns lines, rectangles, circles and text into vertices of one shared ShapeMesh, which the
 * object's mesh filter shows with a single font-atlas material. Initialize() wires up the mesh,
 * the components, the font and the text helper, then subscribes to atlas rebuilds. Each rebuild of
 * that font runs OnFontTextureRebuild(), which refreshes the UV used for plain shapes and the
 * material's texture.
 */
#include "softbody/SoftBody2DRenderer.h"

#include <cmath>

#include "engine/canvas/Font.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

REFLECT_COMPONENT(SoftBody2DRenderer) {
    type.Field("_fontSize", &SoftBody2DRenderer::_fontSize).Field("_defaultCoordZ", &SoftBody2DRenderer::_defaultCoordZ);
}

void SoftBody2DRenderer::Initialize() {
    _mesh.defaultUvX = _mesh.defaultUvY = 0.5f;
    _mesh.Initialize();
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    _meshFilter = filter;
    _meshRenderer = renderer;
    filter->sharedMesh = _mesh.mesh;
    // The module's own font resource is not shipped; the UI font has the square glyph it needs.
    _font = engine::Font::Default();
    if (!_font) engine::Log::Error("[SoftBody2DRenderer.Initialize] no font; shapes are drawn untextured and texts are skipped");
    _text = std::make_unique<TextMesh>(_mesh, _font, _fontSize);
    // Has to follow the creation of _text, which is what looks up the square glyph.
    if (_font) OnFontTextureRebuild(*_font);
    // A repeated Initialize() gives up its earlier subscription here, so one callback per renderer
    // remains.
    if (_subscription >= 0) engine::Font::UnsubscribeTextureRebuilt(_subscription);
    // The callback holds a Ref instead of a bare this and does nothing when get() yields null;
    // rebuilds of other fonts are ignored too.
    engine::Ref<SoftBody2DRenderer> self(this);
    _subscription = engine::Font::SubscribeTextureRebuilt([self](const engine::Font& font) {
        if (SoftBody2DRenderer* r = self.get())
            if (&font == r->_font.get()) r->OnFontTextureRebuild(font);
    });
    _mesh.Clear();
}

void SoftBody2DRenderer::OnDestroy() {
    if (_subscription >= 0) engine::Font::UnsubscribeTextureRebuilt(_subscription);
    _subscription = -1;
}

void SoftBody2DRenderer::OnFontTextureRebuild(const engine::Font& font) {
    TextMesh::CharacterInfo square;
    if (_text && _text->GetCharacterInfo(U'\u25A0', square)) {
        // The middle of the glyph's rectangle: u from 0.2 to 0.4 gives 0.3. If the glyph is not
        // found, the previous default UV stays.
        _mesh.defaultUvX = (square.uvTopLeft.x + square.uvBottomRight.x) * 0.5f;
        _mesh.defaultUvY = (square.uvTopLeft.y + square.uvBottomRight.y) * 0.5f;
    }
    if (!_material) {
        _material = engine::Material::Create("ShapeMesh");
        if (!_material) return;
    }
    // Held through the font, so the atlas lives as long as the material uses it.
    _material->SetTexture("_MainTex", std::shared_ptr<const engine::Texture>(_font, &font.atlas().texture()));
    if (engine::MeshRenderer* renderer = _meshRenderer.get()) renderer->SetSharedMaterial(_material);
}

void SoftBody2DRenderer::Color(float rgb) { _mesh.Color(rgb); }
void SoftBody2DRenderer::Color(float r, float g, float b) { _mesh.Color(r, g, b); }
void SoftBody2DRenderer::Color(const engine::Color& color) { _mesh.Color(color); }

void SoftBody2DRenderer::Line(float x0, float y0, float x1, float y1, float w) {
    float length = std::hypot(x1 - x0, y1 - y0);
    // Written as !(length > 0) so that a NaN length is rejected along with zero.
    if (!(length > 0) || !std::isfinite(length)) return;
    float h = w * 0.5f / length;
    // (c, e) is the segment's normal scaled to half the width. For (0, 0)–(4, 0) with w = 2, h =
    // 0.25 and (c, e) = (0, 1), so the corners are (0, -1), (0, 1), (4, 1) and (4, -1).
    float c = -(y1 - y0) * h, e = (x1 - x0) * h;
    _mesh.BeginShape(ShapeMesh::QUADS);
    _mesh.Vertex(x0 - c, y0 - e, 0);
    _mesh.Vertex(x0 + c, y0 + e, 0);
    _mesh.Vertex(x1 + c, y1 + e, 0);
    _mesh.Vertex(x1 - c, y1 - e, 0);
    _mesh.EndShape();
}

void SoftBody2DRenderer::Rect(float x, float y, float w, float h) {
    // x and y are the centre. For positive sizes the corners run clockwise with y up, the same
    // winding as in Line() and Circle().
    _mesh.BeginShape(ShapeMesh::QUADS);
    _mesh.Vertex(x - w / 2, y - h / 2, 0);
    _mesh.Vertex(x - w / 2, y + h / 2, 0);
    _mesh.Vertex(x + w / 2, y + h / 2, 0);
    _mesh.Vertex(x + w / 2, y - h / 2, 0);
    _mesh.EndShape();
}

bool SoftBody2DRenderer::Circle(float x, float y, float r, int d) {
    // d counts the segments per 45 degrees and is raised to at least 1: d = 2 gives 16 segments.
    int k = 8 * std::max(d, 1);
    _mesh.BeginShape(ShapeMesh::TRIANGLE_FAN);
    _mesh.Vertex(x, y, _defaultCoordZ);
    for (int i = 0; i < k; ++i) {
        float theta = 2 * 3.14159265f / float(k) * float(i);
        _mesh.Vertex(x + r * std::sin(theta), y + r * std::cos(theta), _defaultCoordZ);
    }
    // Repeats the first rim point (i = 0, straight above the centre) to close the fan; without it
    // the last wedge would be missing.
    _mesh.Vertex(x, y + r, _defaultCoordZ);
    _mesh.EndShape();
    return true;
}

void SoftBody2DRenderer::Text(const std::string& text, float fontSize, float x, float y, float width, float height,
                              float pivotX, float pivotY, TextMesh::FontStyle fontStyle,
                              TextMesh::HorizontalAlignment horizontalAlignment,
                              TextMesh::VerticalAlignment verticalAlignment) {
    // Does nothing before Initialize(), which creates _text.
    if (_text) _text->Text(text, fontSize, x, y, width, height, pivotX, pivotY, fontStyle, horizontalAlignment, verticalAlignment);
}
