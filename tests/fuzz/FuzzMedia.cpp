// Harnesses of the loaders that hand outside bytes to a decoder library or read level data the
// game plays back: images, sound clips, fonts, shaders, physic materials and level solutions.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/audio/AudioClip.h"
#include "engine/canvas/Font.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/platform/Device.h"
#include "engine/platform/PixelImage.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "game/player/LevelSolution.h"

namespace fs = std::filesystem;

namespace {

fs::path WriteScratch(const fs::path& name, const uint8_t* data, size_t size) {
    const fs::path file = engine::Device::persistentDataPath() / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file;
}

} // namespace

FUZZ_TARGET(image) {
    std::string error;
    if (auto image = engine::PixelImage::Decode(FuzzText(data, size), &error))
        if (image->pixels.size() != size_t(image->width) * size_t(image->height)) __builtin_trap();
    return 0;
}

FUZZ_TARGET(audio_clip) {
    // libsndfile reads by file name (it picks the format from the header, not the extension).
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(WriteScratch("media/clip.wav", data, size));
    if (clip) clip->length();
    return 0;
}

FUZZ_TARGET(font) {
    std::shared_ptr<engine::Font> font = engine::Font::Load(WriteScratch("media/font.ttf", data, size));
    if (!font) return 0;
    font->familyName();
    font->GetLineMetrics(32);
    for (char32_t c : {U'A', U'g', U'关', U'\u00e9'}) {
        font->RequestGlyph(c, 32);
        font->GetAdvance(c, 12);
    }
    font->GetKerning(U'A', U'V', 32);
    return 0;
}

FUZZ_TARGET(shader) {
    // Every include reads the input again: a shader that includes itself must be refused, not recursed.
    const std::string text(FuzzText(data, size));
    std::string error;
    engine::Shader::Parse(text, "Fuzz", "fuzz/Fuzz.glsl", [&](const std::string&) -> std::optional<std::string> { return text; },
                          &error);
    return 0;
}

FUZZ_TARGET(physic_material) {
    engine::Resources::SetRoots({WriteScratch("material-assets/Fuzz.json", data, size).parent_path()});
    engine::Resources::Load<engine::PhysicMaterial>("Fuzz");
    return 0;
}

FUZZ_TARGET(solution) {
    std::vector<std::string> errors;
    std::optional<LevelSolution> solution = LevelSolution::Parse(FuzzText(data, size), "fuzz/Level_Fuzz.solution", errors);
    if (solution && solution->Frames(1.0f / 60.0f) < 0) __builtin_trap();  // a count of frames, never wrapped
    return 0;
}
