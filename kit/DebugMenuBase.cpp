/*
 * Fills and wires a debug panel that acts through the system service. ManualStart must come first:
 * it stores the service, attaches the button actions and leaves the panel hidden. Show refreshes
 * the versions and resolution each time, and Update keeps the resolution current. Each widget
 * reference is tested before use, so a menu may leave some of them unset.
 */
#include "kit/DebugMenuBase.h"

#include "engine/canvas/Text.h"
#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "kit/KitButton.h"
#include "kit/KitSettings.h"
#include "kit/SystemService.h"

namespace Tovik {

REFLECT_COMPONENT(DebugMenuBase) {
    type.Field("visibleRoot", &DebugMenuBase::visibleRoot)
        .Field("versionsText", &DebugMenuBase::versionsText)
        .Field("resolutionText", &DebugMenuBase::resolutionText)
        .Field("testGroupText", &DebugMenuBase::testGroupText)
        .Field("fpsToggle", &DebugMenuBase::fpsToggle)
        .Field("fpsToggleLabel", &DebugMenuBase::fpsToggleLabel)
        .Field("mediationDebuggerButton", &DebugMenuBase::mediationDebuggerButton)
        .Field("closeButton", &DebugMenuBase::closeButton)
        .Field("nextButton", &DebugMenuBase::nextButton);
}

namespace {
constexpr const char* kEngineName = "Ragdoll Engine";
constexpr const char* kEngineVersion = "1.0";
constexpr int kTestGroupLines = 6;
} // namespace

void DebugMenuBase::ManualStart(HyperCasual::SystemService* service) {
    systemService = service;
    // Without notify this sets only the flag and the label, so starting the menu does not touch
    // the service's overlay.
    SetFpsToggle(false, false);
    // The action reads _fpsOn at the click, so each press flips the present state and passes it to
    // the service.
    if (KitButton* b = fpsToggle.get()) b->onClick = [this] { SetFpsToggle(!_fpsOn, true); };
    if (KitButton* b = mediationDebuggerButton.get())
        b->onClick = [this] {
            if (systemService) systemService->ShowMediationDebugger();
            engine::Log::Info("Show MediationDebugger");
        };
    if (KitButton* b = closeButton.get()) b->onClick = [this] { Hide(); };
    if (KitButton* b = nextButton.get())
        b->onClick = [this] {
            // The handler is looked up at the click, so it may be assigned after the menu is
            // wired.
            if (systemService && systemService->onDebugClearLevel) systemService->onDebugClearLevel();
        };
    if (engine::Text* t = testGroupText.get()) {
        std::string lines;
        // A group without a value still gets its line, such as "2: ", so the rows keep their
        // numbers. The text is built once here; Show does not refresh it.
        for (int i = 0; i < kTestGroupLines; ++i)
            lines += std::to_string(i) + ": " + (systemService ? systemService->GetTestGroupRawValue(i).value_or("") : "") + "\n";
        t->text = lines;
    }
    Hide();
}

void DebugMenuBase::SetFpsToggle(bool on, bool notify) {
    _fpsOn = on;
    if (engine::Text* label = fpsToggleLabel.get()) label->text = on ? "FPS: ON" : "FPS: OFF";
    if (notify && systemService) systemService->SetEnableFpsView(on);
}

void DebugMenuBase::Show() {
    if (engine::GameObject* root = visibleRoot.get()) root->SetActive(true);
    if (engine::Text* t = versionsText.get()) {
        // A missing build resource leaves the build entry empty and the other lines intact.
        std::string build = engine::Resources::LoadText("Tovik/buildVersion").value_or("");
        t->text = "app: " + KitSettings::AppVersion() + "\n" + "build: " + build + "\n" + kEngineName + ": " + kEngineVersion + "\n";
    }
    UpdateResolutionText();
}

void DebugMenuBase::Hide() {
    if (engine::GameObject* root = visibleRoot.get()) root->SetActive(false);
}

void DebugMenuBase::UpdateResolutionText() {
    engine::Text* t = resolutionText.get();
    if (!t || !systemService) return;
    // The dpi shown follows the render scale: a physical 400 at a scale of 0.5 shows 200.
    t->text = std::to_string(systemService->ScreenWidth()) + " x " + std::to_string(systemService->ScreenHeight()) +
              " dpi=" + engine::FormatFloat(systemService->physicalDpi * systemService->renderScale);
}

void DebugMenuBase::Update() {
    // Every 64th frame is about once a second at 60 frames per second, which spares building the
    // text each frame.
    if (engine::Time::frameCount % 64 == 0) UpdateResolutionText();
}

} // namespace Tovik
