#include "kit/sdk/Sdks.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "kit/KitCanvas.h"
#include "engine/canvas/RectTransform.h"
#include "kit/sdk/AdMediationStandIn.h"
#include "kit/sdk/AdStandInOverlay.h"
#include "kit/sdk/AnalyticsStandIn.h"
#include "kit/sdk/AttributionStandIn.h"

namespace Tovik::Sdk {

namespace {
struct Installed {
    std::shared_ptr<IAdMediationSdk> adMediation = std::make_shared<AdMediationStandIn>();
    std::shared_ptr<IAnalyticsSdk> analytics = std::make_shared<AnalyticsStandIn>();
    std::shared_ptr<IAttributionSdk> attribution = std::make_shared<AttributionStandIn>();
};
Installed& TheSdks() {
    static Installed sdks;
    return sdks;
}
} // namespace

// The reference does not keep the SDK alive, so fetch it again instead of storing it across a Set
// call or Reset().
IAdMediationSdk& Sdks::AdMediation() { return *TheSdks().adMediation; }
IAnalyticsSdk& Sdks::Analytics() { return *TheSdks().analytics; }
IAttributionSdk& Sdks::Attribution() { return *TheSdks().attribution; }
std::shared_ptr<IAdMediationSdk> Sdks::AdMediationShared() { return TheSdks().adMediation; }

AdMediationStandIn* Sdks::AdStandIn() {
    return dynamic_cast<AdMediationStandIn*>(TheSdks().adMediation.get());
}

// Must not be null, because AdMediation() dereferences it without a check.
void Sdks::SetAdMediation(std::shared_ptr<IAdMediationSdk> sdk) { TheSdks().adMediation = std::move(sdk); }
void Sdks::SetAnalytics(std::shared_ptr<IAnalyticsSdk> sdk) { TheSdks().analytics = std::move(sdk); }
void Sdks::SetAttribution(std::shared_ptr<IAttributionSdk> sdk) { TheSdks().attribution = std::move(sdk); }
void Sdks::Reset() { TheSdks() = Installed{}; }

void Sdks::Pump(float dt) {
    // Hold the SDKs while they run: a callback may install others.
    Installed sdks = TheSdks();
    // An SDK that does not derive from SdkPumped fails the cast and is simply not advanced.
    if (auto* p = dynamic_cast<SdkPumped*>(sdks.adMediation.get())) p->Pump(dt);
    if (auto* p = dynamic_cast<SdkPumped*>(sdks.analytics.get())) p->Pump(dt);
    if (auto* p = dynamic_cast<SdkPumped*>(sdks.attribution.get())) p->Pump(dt);
}

void Sdks::EnsurePumped(engine::Scene& scene) { scene.Service<SdkPump>(); }

void SdkPump::PreUpdate() {
    Sdks::Pump(engine::Time::unscaledDeltaTime);
    if (_overlayMade) return;
    auto* ads = Sdks::AdStandIn();
    if (!ads) return;
    AdMediationStandIn::View v = ads->view();
    if (!(v.fullScreenVisible || v.bannerVisible || v.mrecVisible || v.debuggerVisible)) return;
    // Set before the component is added, so this pump creates one overlay at most, even if the ad
    // views hide and show again.
    _overlayMade = true;
    KitCanvas::Root(_scene, "AdStandInOverlay", AdStandInOverlay::kSortingOrder).gameObject().AddComponent<AdStandInOverlay>();
}

} // namespace Tovik::Sdk
