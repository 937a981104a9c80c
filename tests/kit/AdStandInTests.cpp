#include <gtest/gtest.h>

#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/platform/Input.h"
#include "kit/sdk/AdStandInOverlay.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::Sdk::AdMediationStandIn;

namespace {

class AdStandInTest : public KitTest {
protected:
    std::vector<std::string> callbacks;

    void Listen() {
        ads->OnInterstitialLoadedEvent.Add([this](const std::string&, const Tovik::Sdk::AdInfo&) { callbacks.push_back("loaded"); });
        ads->OnInterstitialLoadFailedEvent.Add([this](const std::string&, const Tovik::Sdk::ErrorInfo& e) {
            callbacks.push_back("failed " + std::to_string(e.code));
        });
        ads->OnInterstitialHiddenEvent.Add([this](const std::string&, const Tovik::Sdk::AdInfo&) { callbacks.push_back("hidden"); });
        ads->OnInterstitialAdRevenuePaidEvent.Add(
            [this](const std::string&, const Tovik::Sdk::AdInfo& info) { callbacks.push_back("revenue " + std::to_string(info.revenue)); });
    }
};

TEST_F(AdStandInTest, LoadsFillFailOrFailAtOnceOffline) {
    struct Case {
        const char* what;
        float fillRate;
        bool online;
        int framesToResult;  // at 8 frames per second, with a load delay of 0.5 s
        std::string result;
    };
    // Half a second at 0.125 s per frame makes 4 frames for a filled or unfilled load. Offline,
    // the delay is skipped and the failure comes on the next frame.
    for (const Case& c : {Case{"filled", 1, true, 4, "loaded"}, Case{"no fill", 0, true, 4, "failed 204"},
                          Case{"offline", 1, false, 1, "failed -1009"}}) {
        SCOPED_TRACE(c.what);
        adSettings.fillRate = c.fillRate;
        UseAds();
        Listen();
        Frame(0.125f);
        ASSERT_TRUE(ads->IsInitialized());
        engine::Device::ForceReachability(c.online ? engine::Device::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::Device::NetworkReachability::NotReachable);
        // Drops results of the case before, so that the loop below waits for this load's own
        // callback.
        callbacks.clear();
        ads->LoadInterstitial("inter-unit");
        int frames = 0;
        while (callbacks.empty() && frames < 50) {
            Frame(0.125f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToResult);
        EXPECT_EQ(callbacks, std::vector<std::string>{c.result});
        EXPECT_EQ(ads->IsInterstitialReady("inter-unit"), c.result == "loaded");
        // Reachability is shared by the process, so the offline case must not leak into what runs
        // next.
        engine::Device::ForceReachability(engine::Device::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
}

TEST_F(AdStandInTest, TheOverlayShowsTheCountdownAndItsCloseButtonEndsTheAd) {
    // Creates the event system in the scene; without it the mouse press below would reach no
    // button.
    scene.Service<engine::EventSystem>();
    adSettings.closeButtonDelay = 1;
    UseAds();
    Listen();
    Frame();
    ads->LoadInterstitial("inter-unit");
    // 40 frames are about 0.67 s, enough for the load delay to pass.
    Frames(40);
    ASSERT_TRUE(ads->IsInterstitialReady("inter-unit"));
    ads->ShowInterstitial("inter-unit", "", "");
    Frame();
    auto* overlay = scene.Find("AdStandInOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(ads->view().fullScreenVisible);
    EXPECT_FALSE(ads->view().closeButtonVisible);
    ads->ClickClose();  // no close button yet: ignored
    EXPECT_TRUE(ads->view().fullScreenVisible);

    // Together with the frame after the show this makes 61 frames, just over the one second the
    // close button waits.
    Frames(60);
    ASSERT_TRUE(ads->view().closeButtonVisible);
    engine::GameObject* close = scene.Find("Close");
    ASSERT_NE(close, nullptr);
    // The button has only just become visible. Its rectangle has to be laid out before its centre
    // is read, or the click could land elsewhere.
    scene.Service<engine::CanvasSystem>().UpdateLayout();
    engine::Rect r = dynamic_cast<engine::RectTransform&>(close->transform()).worldRect();
    engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::SetMousePosition(centre);
    engine::Input::SetMouseButton(0, true);
    // A click takes two frames: the press must be seen in one and the release in a later one.
    Frame();
    engine::Input::SetMouseButton(0, false);
    Frame();
    // Mouse state is global and would otherwise carry over to other tests.
    engine::Input::Reset();
    EXPECT_FALSE(ads->view().fullScreenVisible);
    EXPECT_EQ(callbacks.back(), "hidden");
    EXPECT_FALSE(scene.Find("FullScreen"));  // deactivated
}

} // namespace
