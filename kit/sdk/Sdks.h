#pragma once
#include <memory>

#include "engine/core/SceneService.h"
#include "kit/sdk/IAdMediationSdk.h"
#include "kit/sdk/IAnalyticsSdk.h"
#include "kit/sdk/IAttributionSdk.h"

namespace engine {
class Scene;
}

namespace Tovik::Sdk {

class AdMediationStandIn;

/// The SDKs of this process, as real SDKs are: one of each, reached from anywhere on the main
/// thread. By default the local stand-ins; tests install fakes.
class Sdks {
public:
    static IAdMediationSdk& AdMediation();
    static IAnalyticsSdk& Analytics();
    static IAttributionSdk& Attribution();
    /// The same SDK, shared, for those that must notice when it is replaced.
    static std::shared_ptr<IAdMediationSdk> AdMediationShared();

    /// The ad-mediation stand-in, or null when another implementation is installed.
    static AdMediationStandIn* AdStandIn();

    static void SetAdMediation(std::shared_ptr<IAdMediationSdk> sdk);
    static void SetAnalytics(std::shared_ptr<IAnalyticsSdk> sdk);
    static void SetAttribution(std::shared_ptr<IAttributionSdk> sdk);
    /// Fresh stand-ins for all three (tests, a new run in the same process).
    static void Reset();

    /// Advances every SDK whose time runs with the frames.
    static void Pump(float dt);
    /// Makes sure `scene` pumps the SDKs once per frame, before Update.
    static void EnsurePumped(engine::Scene& scene);
};

/// Pumps the SDKs at frame step 3, so that their callbacks arrive between frames.
/// Also puts up the ad stand-in's overlay the first time it has something to show.
class SdkPump final : public engine::SceneService {
public:
    explicit SdkPump(engine::Scene& scene) : _scene(scene) {}
    int serviceOrder() const override { return -100; }
    void PreUpdate() override;

private:
    engine::Scene& _scene;
    bool _overlayMade = false;
};

} // namespace Tovik::Sdk
