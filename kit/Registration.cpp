// Component types of the services kit and its ad-key class: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "kit/AdKeysXXX.h"
#include "kit/AdService.h"
#include "kit/AttributionWrapper.h"
#include "kit/CpiTestKit.h"
#include "kit/DebugMenuBase.h"
#include "kit/FpsView.h"
#include "kit/FullScreenInputHandler.h"
#include "kit/GdprDialog.h"
#include "kit/HiddenCommand.h"
#include "kit/Instruction.h"
#include "kit/KitButton.h"
#include "kit/KitLaunchers.h"
#include "kit/LevelComplete.h"
#include "kit/NoConnectionWindow.h"
#include "kit/PhysicCameraController.h"
#include "kit/RewardButton.h"
#include "kit/ScalabilityAdWrapper.h"
#include "kit/SoundManager.h"
#include "kit/SystemService.h"
#include "kit/VibrationButton.h"
#include "kit/sdk/AdStandInOverlay.h"

namespace Tovik::HyperCasual {
// Stands in the namespace of its types so that the macro gets their bare names, unlike
// CpiTestKitLauncher below, which is passed with its namespace.
void RegisterHyperCasualTypes() {
    REGISTER_COMPONENT(AdService);
    REGISTER_COMPONENT(AttributionWrapper);
    REGISTER_COMPONENT(CpiTestKit);
    REGISTER_COMPONENT(SystemService);
}
} // namespace Tovik::HyperCasual

namespace Tovik::Sdk {
// RegisterKitModule calls this, like the function above, so it needs no call of its own.
void RegisterSdkTypes() {
    REGISTER_COMPONENT(AdStandInOverlay);
}
} // namespace Tovik::Sdk

namespace Tovik {

// Entry point for the whole kit: it registers the key class and the components listed here, then
// calls the two helpers for the nested namespaces. A new component type needs a line here or in
// the helper for its namespace, or this module will not make it known to the registry.
void RegisterKitModule() {
    // The key class is registered under a text name with a factory; each run of the lambda makes a
    // new read-only instance.
    AdKeys::Register("AdKeysXXX", [] { return std::make_shared<const AdKeysXXX>(); });
    REGISTER_COMPONENT(DebugMenuBase);
    REGISTER_COMPONENT(FpsView);
    REGISTER_COMPONENT(FullScreenInputHandler);
    REGISTER_COMPONENT(GdprDialog);
    REGISTER_COMPONENT(HiddenCommand);
    REGISTER_COMPONENT(HyperCasual::CpiTestKitLauncher);
    REGISTER_COMPONENT(Instruction);
    REGISTER_COMPONENT(KitButton);
    REGISTER_COMPONENT(LevelComplete);
    REGISTER_COMPONENT(NoConnectionWindow);
    REGISTER_COMPONENT(PhysicCameraController);
    REGISTER_COMPONENT(RewardButton);
    REGISTER_COMPONENT(ScalabilityAdWrapper);
    REGISTER_COMPONENT(ScalabilityAdWrapperLauncher);
    REGISTER_COMPONENT(SoundManager);
    REGISTER_COMPONENT(VibrationButton);
    HyperCasual::RegisterHyperCasualTypes();
    Sdk::RegisterSdkTypes();
}

} // namespace Tovik
