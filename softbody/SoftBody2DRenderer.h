#pragma once
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "softbody/ShapeMesh.h"
#include "softbody/TextMesh.h"

namespace engine {
class Font;
class Material;
class MeshFilter;
class MeshRenderer;
} // namespace engine

/// 2D drawing primitives (lines, rectangles, circles, text) on a ShapeMesh whose only material is
/// the font atlas: untextured shapes sample the atlas's solid "■" glyph. Lives on an object with a
/// MeshFilter and a MeshRenderer (added when missing).
class SoftBody2DRenderer : public engine::Component {
public:
    int _fontSize = 30;
    float _defaultCoordZ = 0;

    void Initialize();
    /// Points the default UV at the square glyph and gives the renderer the atlas material.
    void OnFontTextureRebuild(const engine::Font& font);
    void OnDestroy() override;

    void Color(float rgb);
    void Color(float r, float g, float b);
    void Color(const engine::Color& color);
    /// A band of width `lineWidth` centred on the segment; nothing for a zero-length segment.
    void Line(float x0, float y0, float x1, float y1, float lineWidth);
    void Rect(float x, float y, float w, float h);
    bool Circle(float x, float y, float radius, int divisionPer45Degree = 1);
    void Text(const std::string& text, float fontSize, float x, float y, float width, float height, float pivotX = 0.5f,
              float pivotY = 0.5f, TextMesh::FontStyle fontStyle = TextMesh::FontStyle::Normal,
              TextMesh::HorizontalAlignment horizontalAlignment = TextMesh::HorizontalAlignment::Center,
              TextMesh::VerticalAlignment verticalAlignment = TextMesh::VerticalAlignment::Middle);
    void TranslateZ(float z) { _mesh.TranslateZ(z); }
    void Translate(float x, float y) { _mesh.Translate(x, y); }
    void Rotate(float angle) { _mesh.RotateEulerZ(angle); }
    void PushMatrix() { _mesh.PushMatrix(); }
    void PopMatrix() { _mesh.PopMatrix(); }
    void Clear() { _mesh.Clear(); }
    void Draw() { _mesh.Draw(); }

    ShapeMesh& shapeMesh() { return _mesh; }
    bool initialized() const { return _text != nullptr; }

private:
    ShapeMesh _mesh;
    std::unique_ptr<TextMesh> _text;
    std::shared_ptr<const engine::Font> _font;
    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::MeshFilter> _meshFilter;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    int _subscription = -1;
};
