#pragma once
#include <filesystem>
#include <string>

namespace character {

/// Renders the character template offscreen: one standing after two seconds of physics, one
/// broken (grey, an arm off), side by side on a ground, as the level camera sees them.
bool RenderPreview(const std::filesystem::path& png, std::string& error);

}  // namespace character
