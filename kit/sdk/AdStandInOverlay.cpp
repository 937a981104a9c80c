#include "kit/sdk/AdStandInOverlay.h"

#include <cmath>

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/KitCanvas.h"
#include "kit/sdk/AdMediationStandIn.h"
#include "kit/sdk/Sdks.h"

namespace Tovik::Sdk {

REFLECT_COMPONENT(AdStandInOverlay) {}

namespace {
using engine::Color;
using engine::TextAnchor;
using engine::Vector2;

// Accepts null, and touches the object only when its state differs, because LateUpdate calls this
// every frame.
void SetActive(engine::RectTransform* element, bool active) {
    if (element && element->gameObject().activeSelf() != active) element->gameObject().SetActive(active);
}
} // namespace

void AdStandInOverlay::Awake() { Build(); }

// Creates each element in full, whether or not it is needed now; LateUpdate decides what is
// active.
void AdStandInOverlay::Build() {
    AdMediationStandIn* ads = Sdks::AdStandIn();
    // The density is read once for sizes and fonts, so a later change moves the MRec but does not
    // resize it. At density 3 the banner unit becomes 960 × 150 pixels.
    const float d = ads ? ads->GetScreenDensity() : 1;  // pixels per density-independent unit
    auto dp = [d](float units) { return units * d; };
    // Font sizes are whole numbers: 14 units at density 2.625 give 36.75, rounded to 37.
    auto font = [d](float units) { return int(std::lround(units * d)); };
    engine::Transform& root = transform();

    // The banner: a strip across the bottom with a 320 × 50 unit in the middle.
    engine::RectTransform& banner = KitCanvas::Element(root, "Banner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, dp(50)});
    // Kept apart from _banner because LateUpdate recolours the strip with the colour the game
    // chose, replacing this first one.
    _bannerStrip = &KitCanvas::AddImage(banner, Color(1, 1, 1, 0.8f));
    engine::RectTransform& bannerAd = KitCanvas::Element(banner, "Ad", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {dp(320), dp(50)});
    KitCanvas::AddImage(bannerAd, Color(0.2f, 0.45f, 0.85f, 1));
    KitCanvas::AddText(KitCanvas::Fill(bannerAd, "Label"), "Banner ad (local stand-in)", font(14), TextAnchor::MiddleCenter);
    _banner = &banner;

    // The MRec: 300 × 250 units, placed by its top-left corner from the top left of the screen.
    engine::RectTransform& mrec = KitCanvas::Element(root, "MRec", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {dp(300), dp(250)});
    KitCanvas::AddImage(mrec, Color(0.85f, 0.5f, 0.15f, 1));
    KitCanvas::AddText(KitCanvas::Fill(mrec, "Label", dp(8)), "MRec 300 × 250\n(local stand-in)", font(16), TextAnchor::MiddleCenter);
    _mrec = &mrec;

    // The full-screen advertisement: it covers the game and takes every press.
    engine::RectTransform& full = KitCanvas::Fill(root, "FullScreen");
    KitCanvas::AddImage(full, Color(0.07f, 0.09f, 0.15f, 1));
    KitCanvas::AddText(KitCanvas::Element(full, "Title", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, dp(60)}, {0, dp(60)}),
                       "Advertisement", font(32), TextAnchor::MiddleCenter);
    // Starts empty, as the countdown does; LateUpdate writes both while an advertisement is on
    // screen.
    _format = &KitCanvas::AddText(KitCanvas::Element(full, "Format", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, dp(40)}), "",
                                  font(18), TextAnchor::MiddleCenter, Color(0.8f, 0.8f, 0.85f, 1));
    _countdown = &KitCanvas::AddText(KitCanvas::Element(full, "Countdown", {1, 1}, {1, 1}, {1, 1}, {-dp(16), -dp(16)}, {dp(160), dp(40)}),
                                     "", font(16), TextAnchor::MiddleRight);
    _closeButton = &KitCanvas::Button(full, "Close", "×", font(28), {1, 1}, {-dp(12), -dp(12)}, {dp(44), dp(44)}, [] {
        if (AdMediationStandIn* a = Sdks::AdStandIn()) a->ClickClose();
    });
    _fullScreen = &full;

    // The debugger window, above everything of the stand-in.
    engine::RectTransform& debugger = KitCanvas::Fill(root, "Debugger", dp(24));
    KitCanvas::AddImage(debugger, Color(0, 0, 0, 0.85f));
    _debuggerText = &KitCanvas::AddText(KitCanvas::Fill(debugger, "Text", dp(16)), "", font(14), TextAnchor::UpperLeft);
    KitCanvas::Button(debugger, "Close", "Close", font(16), {0.5f, 0}, {0, dp(16)}, {dp(120), dp(40)}, [] {
        if (AdMediationStandIn* a = Sdks::AdStandIn()) a->CloseDebugger();
    });
    _debugger = &debugger;
    // Applies the current view right away, so that the elements just built do not all show until
    // the first regular LateUpdate.
    LateUpdate();
}

void AdStandInOverlay::LateUpdate() {
    AdMediationStandIn* ads = Sdks::AdStandIn();
    AdMediationStandIn::View v = ads ? ads->view() : AdMediationStandIn::View{};
    const float d = ads ? ads->GetScreenDensity() : 1;

    SetActive(_banner.get(), v.bannerVisible);
    if (engine::Image* strip = _bannerStrip.get()) strip->color = v.bannerColor;
    SetActive(_mrec.get(), v.mrecVisible);
    // The view measures y downwards from the top, while anchored positions grow upwards, hence the
    // minus sign. At density 3, (30, 195) becomes (90, -585).
    if (engine::RectTransform* mrec = _mrec.get()) mrec->SetAnchoredPosition({v.mrecX * d, -v.mrecY * d});

    SetActive(_fullScreen.get(), v.fullScreenVisible);
    // The texts and the close button are left as they were while the advertisement is hidden,
    // since their parent is inactive.
    if (v.fullScreenVisible) {
        if (engine::Text* format = _format.get())
            format->text = v.fullScreenFormat == "REWARDED" ? "Rewarded video (local stand-in)" : "Interstitial (local stand-in)";
        // Rounding up keeps the number from reaching 0 before the button appears: 4.2 s left reads
        // 5, and 0.3 s reads 1.
        if (engine::Text* countdown = _countdown.get())
            countdown->text = v.closeButtonVisible ? "" : "Close in " + std::to_string(int(std::ceil(v.countdown)));
        SetActive(_closeButton.get(), v.closeButtonVisible);
    }
    SetActive(_debugger.get(), v.debuggerVisible);
    // The view's text is empty while the debugger is closed, so this also clears the old report.
    if (engine::Text* text = _debuggerText.get()) text->text = v.debuggerText;
}

} // namespace Tovik::Sdk
