#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Tovik {
class KitButton;

/// The consent dialog ("Tovik/Prefabs/GdprDialog"): a message, an accept button and a
/// privacy-policy button over a black backdrop. CoShow ends when the player accepts.
class GdprDialog : public engine::Component {
public:
    /// Freeze game time while shown.
    bool stopTime = false;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Image> blackScreen;
    engine::Ref<KitButton> acceptButton;
    engine::Ref<KitButton> privacyPolicyButton;
    /// Opened by the privacy-policy button.
    std::string privacyPolicyUrl;
    /// Replaces "${APP_NAME}" in the message.
    std::string productName = "Ragdoll";
    /// The player accepted (run-time).
    bool accepted = false;

    void Awake() override;
    void ShowBlackScreen();
    /// Ends when the player accepts; game time stands still meanwhile when `stopTime`.
    engine::Routine CoShow();
    void OnClickAccept();
    void OnClickPrivacyPolicy();
};

} // namespace Tovik
