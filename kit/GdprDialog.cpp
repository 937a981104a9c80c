/*
 * Runs a consent prompt as a routine that waits on one flag. Awake wires the two buttons, CoShow
 * fills in the message and yields until OnClickAccept sets `accepted`, and the policy button opens
 * a browser without ending the wait. Awake has to run before a click can reach either handler.
 */
#include "kit/GdprDialog.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/KitButton.h"

extern char** environ;

namespace Tovik {

REFLECT_COMPONENT(GdprDialog) {
    type.Field("stopTime", &GdprDialog::stopTime)
        .Field("messageText", &GdprDialog::messageText)
        .Field("blackScreen", &GdprDialog::blackScreen)
        .Field("acceptButton", &GdprDialog::acceptButton)
        .Field("privacyPolicyButton", &GdprDialog::privacyPolicyButton)
        .Field("privacyPolicyUrl", &GdprDialog::privacyPolicyUrl)
        .Field("productName", &GdprDialog::productName);
}

namespace {
/// Whether a URL is a plain web address that is safe to hand to the browser launcher.
bool IsPlainWebUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // Spaces, quotes and non-ASCII bytes fail and have to be percent-encoded in the setting. The
    // cast matters because isalnum is undefined for negative char values.
    for (char c : url)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~:/?#[]@!$&()*+,;=%").find(c) != std::string_view::npos) ||
            c == '\'' || c == '"')
            return false;
    return true;
}
} // namespace

void GdprDialog::Awake() {
    if (engine::Image* image = blackScreen.get()) image->gameObject().SetActive(false);
    if (KitButton* button = acceptButton.get()) button->onClick = [this] { OnClickAccept(); };
    if (KitButton* button = privacyPolicyButton.get()) button->onClick = [this] { OnClickPrivacyPolicy(); };
}

void GdprDialog::ShowBlackScreen() {
    if (engine::Image* image = blackScreen.get()) image->gameObject().SetActive(true);
}

engine::Routine GdprDialog::CoShow() {
    if (engine::Text* text = messageText.get()) {
        const std::string key = "${APP_NAME}";
        // The search resumes behind the inserted name, so a product name that itself contains the
        // key is not expanded again and the loop ends.
        for (size_t at = text->text.find(key); at != std::string::npos; at = text->text.find(key, at + productName.size()))
            text->text.replace(at, key.size(), productName);
    }
    float original = engine::Time::timeScale;
    // Restoring a scale of 0 would leave the game frozen after the dialog, so 1 is restored
    // instead.
    if (original == 0) {
        engine::Log::Error("Original TimeScale is 0. is that OK?");
        original = 1;
    }
    // The old scale comes back only after the wait loop, so the routine has to be run to its end.
    // If `accepted` is already true, the loop yields nothing and the scale is restored at once.
    if (stopTime) engine::Time::timeScale = 0;
    while (!accepted) co_yield nullptr;
    if (stopTime) engine::Time::timeScale = original;
}

void GdprDialog::OnClickAccept() {
    engine::Log::Info("OnClickGdprAccept");
    accepted = true;
}

void GdprDialog::OnClickPrivacyPolicy() {
    engine::Log::Info("OnClickGdprPrivacyPolicy");
    // The address is product data, but it still goes to a command line: only a plain web address
    // passes, as one argument, never through a shell.
    if (!IsPlainWebUrl(privacyPolicyUrl)) {
        // An empty address counts as not configured and is ignored without an error.
        if (!privacyPolicyUrl.empty()) engine::Log::Error("[GdprDialog] Not a web address: " + privacyPolicyUrl);
        return;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;  // no browser to show it in
    // argv takes pointers to mutable chars, hence the local copy.
    std::string url = privacyPolicyUrl;
    char* argv[] = {const_cast<char*>("xdg-open"), url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Error("[GdprDialog] Cannot start xdg-open for " + url);
        return;
    }
    // The child has to be waited for or it stays a zombie. A detached thread does that without
    // blocking the game, and it captures only the pid, so it may outlive the dialog.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

} // namespace Tovik
