#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/MainThread.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "kit/AdKeys.h"
#include "kit/KitText.h"
#include "kit/sdk/AdMediationStandIn.h"
#include "kit/sdk/Sdks.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace kit_test {

using Tovik::Sdk::IAnalyticsSdk;

/// Records what reaches the analytics SDK; the dependency check completes when the test says so.
struct FakeAnalytics : IAnalyticsSdk {
    struct Logged {
        std::string name;
        std::vector<Parameter> parameters;
    };
    std::vector<Logged> events;
    std::vector<std::pair<std::string, std::string>> properties;
    // Borrowed, not owned: the list must outlive the calls recorded into it. Sharing it with other
    // recorders shows the order between them, which separate lists could not.
    std::vector<std::string>* calls = nullptr;  ///< shared order of calls, when set
    // Holds one callback; a second check before Complete replaces the first.
    std::function<void(DependencyStatus)> pending;
    int checks = 0;

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onCompleted) override {
        ++checks;
        pending = std::move(onCompleted);
    }
    void LogEvent(std::string_view name) override { LogEvent(name, {}); }
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override {
        // Copied into a string, because a string_view may point at text that is gone once the call
        // returns.
        events.push_back({std::string(name), parameters});
        if (calls) calls->push_back("event:" + std::string(name));
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(name, value);
        if (calls) calls->push_back("property:" + std::string(name));
    }
    void Complete(DependencyStatus status) {
        // The callback is taken out before it runs, so it may start another check from inside
        // without that one being wiped. A second Complete without a new check does nothing.
        auto callback = std::move(pending);
        pending = nullptr;
        if (callback) callback(status);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& e : events) names.push_back(e.name);
        return names;
    }
};

/// Records what reaches the attribution SDK.
struct FakeAttribution : Tovik::Sdk::IAttributionSdk {
    std::vector<Tovik::Sdk::AttributionEvent> events;
    std::vector<Tovik::Sdk::AttributionAdRevenue> revenues;
    Tovik::Sdk::AttributionConfig config;
    bool started = false;

    void Start(Tovik::Sdk::AttributionConfig c) override {
        config = std::move(c);
        started = true;
    }
    void TrackEvent(const Tovik::Sdk::AttributionEvent& event) override { events.push_back(event); }
    void TrackAdRevenue(const Tovik::Sdk::AttributionAdRevenue& r) override { revenues.push_back(r); }
    // Fixed, and available even before Start.
    std::string GetAdid() const override { return "device-1"; }
};

/// Keys given by the test.
struct TestKeys : Tovik::AdKeys {
    std::map<std::string, std::string> values;
    std::optional<std::string> Get(const char* name) const {
        auto it = values.find(name);
        // A key that is not in the map gives nullopt, which callers can tell apart from a key set
        // to empty text.
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> MediationSdkKey() const override { return Get("MediationSdkKey"); }
    std::optional<std::string> MediationInterstitialAdUnitId() const override { return Get("MediationInterstitialAdUnitId"); }
    std::optional<std::string> MediationRewardedAdUnitId() const override { return Get("MediationRewardedAdUnitId"); }
    std::optional<std::string> MediationBannerAdUnitId() const override { return Get("MediationBannerAdUnitId"); }
    std::optional<std::string> MediationMRecAdUnitId() const override { return Get("MediationMRecAdUnitId"); }
    std::optional<std::string> AttributionAppToken() const override { return Get("AttributionAppToken"); }
    std::optional<std::string> AttributionGenericEventToken() const override { return Get("AttributionGenericEventToken"); }
};

/// A data directory, asset root, scene and SDK fakes of its own for every test; the ad network is
/// the real stand-in with settings the test chooses (before calling UseAds).
class KitTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    // Declared first and so destroyed last among the members, after the scene and the fakes.
    testing_support::TempDir dir;
    engine::Scene scene;
    // Captures from construction on, so messages logged during SetUp are included.
    std::unique_ptr<engine::LogCapture> log = std::make_unique<engine::LogCapture>();
    // The fixture keeps its own share of the fakes, so their records stay readable after Sdks lets
    // go of them.
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::shared_ptr<Tovik::Sdk::AdMediationStandIn> ads;
    Tovik::Sdk::AdMediationStandIn::Settings adSettings;
    // The rewarded, MRec and generic event keys are left out, so by default they read as missing;
    // a test adds them here when it needs them.
    std::map<std::string, std::string> keys{
        {"MediationSdkKey", "sdk-key"},
        {"MediationInterstitialAdUnitId", "inter-unit"},
        {"MediationBannerAdUnitId", "banner-unit"},
        {"AttributionAppToken", "app-token"},
    };

    void SetUp() override {
        engine::MainThread::BindToCurrentThread();
        // Drops work an earlier test may have left queued, which would otherwise run in this
        // test's first Frame.
        engine::MainThread::Clear();
        engine::Device::SetDataDirectory(dir.path() / "data");
        // Reloaded after the data directory has been switched to this test's own.
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoots({dir.path() / "assets"});
        engine::Device::ForceReachability(engine::Device::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Device::SetScreen(1080, 1920, 440);
        Tovik::Sdk::Sdks::SetAnalytics(analytics);
        Tovik::Sdk::Sdks::SetAttribution(attribution);
        // These are defaults that a test may still change between SetUp and UseAds.
        adSettings.initDelay = 0;
        adSettings.loadDelay = 0.5f;
        adSettings.closeButtonDelay = 5;
        adSettings.autoClose = "never";
        Tovik::Sdk::Sdks::EnsurePumped(scene);
        // Builds a new object from the current map on each call, so later edits to keys reach
        // later calls. The lambda holds this, so the override must be cleared before the fixture
        // is destroyed.
        Tovik::AdKeys::OverrideForTests([this] {
            auto k = std::make_shared<TestKeys>();
            k->values = keys;
            return k;
        });
    }

    void TearDown() override {
        Tovik::AdKeys::ClearOverride();
        Tovik::Sdk::Sdks::Reset();
        Tovik::KitClock::Release();
        engine::Device::ForceReachability(std::nullopt);
        engine::MainThread::Clear();
        engine::PlayerPrefs::Reload();
        engine::Device::SetDataDirectory({});
    }

    /// Installs the ad-network stand-in with `adSettings` and starts initialising it.
    Tovik::Sdk::AdMediationStandIn& UseAds(bool initialise = true) {
        ads = std::make_shared<Tovik::Sdk::AdMediationStandIn>(adSettings);
        Tovik::Sdk::Sdks::SetAdMediation(ads);
        if (initialise) {
            ads->SetSdkKey("sdk-key");
            ads->InitializeSdk();
        }
        return *ads;
    }

    /// One frame as the Application runs it, for what the kit uses.
    void Frame(float dt = 1.0f / 60) {
        engine::Time::BeginFrame(dt);
        scene.RunServices(&engine::SceneService::PreUpdate);  // the SDKs, then pointer events
        scene.Update();
        engine::MainThread::RunPending();
        scene.scheduler().RunFrame();
        scene.LateUpdate();
        scene.FlushDestroys();
    }
    // At the default step, 30 frames add up to half a second.
    void Frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }
};

/// The text of a parameter value of a logged analytics event.
inline std::string Text(const IAnalyticsSdk::Parameter& p) {
    if (auto* s = std::get_if<std::string>(&p.value)) return *s;
    if (auto* i = std::get_if<int64_t>(&p.value)) return std::to_string(*i);
    return std::to_string(std::get<double>(p.value));
}

} // namespace kit_test
