#include "kit/AdService.h"

namespace Tovik::HyperCasual {

AdService::AdService() = default;
AdService::~AdService() = default;
void AdService::OnDestroy() {}
engine::Routine AdService::CoStart(SystemService*, AnalyticsSdkWrapper*) { co_return; }
void AdService::ManualUpdate() {}
bool AdService::CanUseMRec() const { return false; }
engine::Routine AdService::CoShowInterstitial() { co_return; }
engine::Routine AdService::CoShowRewarded() { co_return; }
void AdService::LoadRewarded() {}
void AdService::InitializeMRec() {}
void AdService::UpdateMRecPosition(MRecLayout) {}
void AdService::ShowMRec() {}
void AdService::HideMRec() {}
engine::Vector2 AdService::CalcMRecPosition(MRecLayout) const { return {}; }
int32_t AdService::CalcConversionValue(int32_t, int32_t) { return 0; }
void AdService::ShowMediationDebugger() {}
void AdService::OnInterstitialEnd() {}
void AdService::OnRewardedEnd() {}
void AdService::OnClickEmergencyNextButton() {}
void AdService::OnInterstitialHidden() {}
void AdService::OnInterstitialDisplayFailed() {}
void AdService::OnInterstitialLoadFailed() {}
void AdService::OnRewardedHidden() {}
void AdService::OnRewardedDisplayFailed() {}
void AdService::OnRewardedLoadFailed() {}
void AdService::OnRewardReceived() {}
void AdService::OnRevenuePaid(const char*, const Sdk::AdInfo&) {}

} // namespace Tovik::HyperCasual
