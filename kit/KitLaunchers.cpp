/*
 * Puts a kit object into the scene when a launcher is enabled. Both launchers share LaunchOnce,
 * which first looks for an existing kit and then instantiates the template, so enabling a launcher
 * again adds no second copy while the first is active.
 */
#include "kit/KitLaunchers.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "kit/CpiTestKit.h"
#include "kit/ScalabilityAdWrapper.h"

namespace Tovik {

REFLECT_COMPONENT(ScalabilityAdWrapperLauncher) {}
REFLECT_COMPONENT(HyperCasual::CpiTestKitLauncher) {}

namespace {
template <class Kit>
void LaunchOnce(engine::Scene& scene, const char* path) {
    bool exists = false;
    scene.ForEachActiveComponent([&exists](engine::Component& c) {
        // The cast also accepts types derived from Kit.
        if (dynamic_cast<Kit*>(&c)) exists = true;
    });
    if (exists) return;
    auto source = engine::Resources::Load<engine::Template>(path);
    if (!source) {
        // A missing template is only logged, and the next OnEnable tries again.
        engine::Log::Error(std::string("[Launcher] Missing template \"") + path + "\"");
        return;
    }
    engine::Instantiate(*source, nullptr, &scene);
}
} // namespace

void ScalabilityAdWrapperLauncher::OnEnable() { LaunchOnce<ScalabilityAdWrapper>(scene(), kTemplatePath); }

void HyperCasual::CpiTestKitLauncher::OnEnable() { LaunchOnce<CpiTestKit>(scene(), kTemplatePath); }

} // namespace Tovik
