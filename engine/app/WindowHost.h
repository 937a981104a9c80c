#pragma once
#include <memory>

#include "engine/platform/FrameHost.h"

namespace engine {

struct AppOptions;

/// Opens the game window for a run that is not headless (offscreen when the options say so),
/// drawn by the render module; null (logged) when it cannot. The game registers it with
/// Application::SetHostFactory.
std::unique_ptr<FrameHost> OpenWindowHost(const AppOptions& options);

} // namespace engine
