#pragma once
#include <memory>
#include <string>

#include "engine/canvas/Graphic.h"
#include "engine/canvas/TextAnchor.h"
#include "engine/canvas/TextGenerator.h"

namespace engine {

class Font;

/// A UI text: UTF-8 string drawn with a font inside its RectTransform. Without a font it uses
/// Font::Default(), which covers Latin and Simplified Chinese.
class Text final : public Graphic {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    std::string text;
    std::shared_ptr<const Font> font;   ///< null: the default UI font
    int fontSize = 14;                  ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;              ///< multiple of the font's line height
    bool resizeTextForBestFit = false;  ///< choose the largest size in [min, max] that fits the box
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    Text();

    /// The font drawn with (the default one when `font` is null).
    const Font* activeFont() const;
    /// The size the last layout used (differs from fontSize with best fit).
    int fontSizeUsed() const { return _cache.result.fontSizeUsed; }
    /// Lines in the last layout.
    int lineCount() const { return _cache.result.lineCount; }
    /// Lays the text out now for the current rectangle and canvas scale (drawing does it too).
    const TextGenerator::Result& Layout(float scaleFactor);

    void PopulateMesh(UiMeshBuilder& builder) override;
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    TextGenerator::Settings MakeSettings(float scaleFactor) const;
    float CanvasScale() const;

    struct Cache {
        std::string text;
        TextGenerator::Settings settings;
        const Font* font = nullptr;
        uint32_t rebuildCount = ~0u;
        TextGenerator::Result result;
        bool valid = false;
    };
    Cache _cache;

    /// A measured size and what it was measured with.
    struct Measured {
        std::string text;
        TextGenerator::Settings settings;
        float value = 0;
        bool valid = false;
    };
    /// Settings without the box size (the unwrapped width does not depend on it).
    TextGenerator::Settings MakeMeasureSettings() const;
    mutable Measured _preferredWidth;
    mutable Measured _preferredHeight;
};

} // namespace engine
