/*
 * Runs the settings window as one coroutine: find the buttons, show the stored settings, pop the
 * panel in, then poll for clicks until Close. Sound and vibration changes go straight into
 * Data::user and are saved on each toggle, so closing has nothing left to commit. Buttons that are
 * not found are skipped.
 */
#include "ui/UiSettingWindow.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "kit/SystemService.h"
#include "kit/SoundManager.h"
#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingLanguageButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"
#include "util/ComponentExtension.h"
#include "util/Tween.h"

using engine::Ref;
using engine::Routine;
using engine::Transform;

REFLECT_COMPONENT(UiSettingWindow) {}

namespace {

// A toggle stays switched in memory even when the disk refuses it; the window must go on.
void SaveUser() {
    try {
        Data::user->Save();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[UiSettingWindow.CoOpen] ") + e.what());
    }
}

} // namespace

Routine UiSettingWindow::CoOpen() {
    Ref<Transform> root = ComponentExtension::Find<Transform>(*this, "Root");
    Ref<UiButton> closeButton = ComponentExtension::Find<UiButton>(*this, "Root/CloseButton");
    Ref<UiSettingVibrationButton> vibrationButton;
    Ref<UiSettingSoundButton> soundButton;
    Ref<UiSettingCreditButton> creditButton;
    Ref<UiSettingLanguageButton> languageButton;
    // These four are found by type below Root, so they may move within the hierarchy; the close
    // button is tied to its path.
    if (root) {
        languageButton = root->GetComponentInChildren<UiSettingLanguageButton>(true);
        vibrationButton = root->GetComponentInChildren<UiSettingVibrationButton>(true);
        soundButton = root->GetComponentInChildren<UiSettingSoundButton>(true);
        creditButton = root->GetComponentInChildren<UiSettingCreditButton>(true);
    }

    // Data::user is dereferenced from here on, so it must be set before the window opens.
    if (vibrationButton) vibrationButton->SetIcon(Data::user->vibration);
    if (soundButton) soundButton->OnOpen(Data::user->sound);
    if (creditButton) creditButton->OnOpen();
    if (languageButton) languageButton->OnOpen();

    // Real time: the level is frozen (time scale 0) while the panel pops in.
    co_yield Tween::CoOutBack(0.2f, [root](float v) { if (root) root->SetLocalScale({v, v, v}); }, true);

    bool closed = false;
    while (!closed) {
        // Only sets the flag: other clicks in this step are still handled, and the window is
        // destroyed on the next step.
        if (closeButton && closeButton->justClicked) closed = true;
        if (vibrationButton && vibrationButton->justClicked) {
            Data::user->vibration = !Data::user->vibration;
            SaveUser();
            // The flag is already flipped here, so the device vibrates when the setting is
            // switched on and not when it is switched off.
            if (Data::user->vibration)
                if (auto* system = Data::game ? Data::game->system.get() : nullptr) system->Vibrator().VibrateWeak();
            vibrationButton->SetIcon(Data::user->vibration);
            if (creditButton) creditButton->Hide();
        }
        if (soundButton && soundButton->justClicked) {
            Data::user->sound = !Data::user->sound;
            SaveUser();
            soundButton->SetIcon(Data::user->sound);
            // Switched off, the effects still ringing stop too.
            if (!Data::user->sound)
                if (auto* system = Data::game ? Data::game->system.get() : nullptr)
                    if (Tovik::SoundManager* sounds = system->SoundManager()) sounds->StopAllSe();
            if (creditButton) creditButton->Hide();
        }
        if (languageButton && languageButton->justClicked) {
            languageButton->Switch();
            // The settings are unchanged; setting the icons again replaces labels still written in
            // the previous language.
            if (soundButton) soundButton->SetIcon(Data::user->sound);
            if (vibrationButton) vibrationButton->SetIcon(Data::user->vibration);
        }
        // Comes after the toggles, which collapse the credits, so a toggle and this entry clicked
        // in the same frame leave it expanded. A second click here keeps it open.
        if (creditButton && creditButton->justClicked) creditButton->Show();
        co_yield nullptr;
    }
    engine::Object::Destroy(&gameObject());
}
