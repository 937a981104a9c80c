#include "kit/SystemService.h"

#include "engine/core/Time.h"
#include "kit/AnalyticsSdkWrapper.h"

namespace Tovik::HyperCasual {

std::shared_ptr<SystemService::AbTestEntry> SystemService::AbTestEntry::CreateBool(int32_t index, std::string prefix) {
    return std::make_shared<AbTestEntry>(index, std::move(prefix), std::vector<std::string>{"on", "off"});
}

SystemService::SystemService() = default;
SystemService::~SystemService() = default;

void SystemService::ManualStart(const AbTestEntries& abTestEntries, std::function<void()> onTestGroupAssign) {
    _manualStarted = true;
    if (!saveData) saveData = std::make_unique<SaveData>();
}
void SystemService::Update() {}
void SystemService::OnApplicationPause(bool paused) {}
void SystemService::OnDestroy() {}
void SystemService::OnLevelStart(bool sendAnalyticsEvent) {}
void SystemService::OnLevelEnd(bool sendAnalyticsEvent) {}
void SystemService::OnLevelFail(bool sendAnalyticsEvent) {}
bool SystemService::InterstitialReady() const { return false; }
bool SystemService::RewardedReady() const { return false; }
bool SystemService::AdPlaying() const { return false; }
bool SystemService::LastAdShown() const { return false; }
bool SystemService::LastRewardedReceived() const { return false; }
bool SystemService::CanUseMRec() const { return false; }
engine::Routine SystemService::CoShowInterstitial() { co_return; }
engine::Routine SystemService::CoShowRewarded() { co_return; }
void SystemService::LoadRewarded() {}
void SystemService::ShowBanner() {}
void SystemService::HideBanner() {}
void SystemService::InitializeMRec() {}
void SystemService::UpdateMRecPosition(AdService::MRecLayout layout) {}
void SystemService::ShowMRec() {}
void SystemService::HideMRec() {}
void SystemService::OnInterstitialAdEnd() {}
void SystemService::OnRewardedAdEnd() {}
void SystemService::ShowMediationDebugger() {}
std::optional<std::string> SystemService::GetTestGroupRawValue(int32_t index) const { return std::nullopt; }
std::optional<std::string> SystemService::GetTestGroupStringValue(int32_t, std::string_view, std::optional<std::string> defaultValue) const {
    return defaultValue;
}
bool SystemService::GetTestGroupBoolValue(int32_t, std::string_view, bool defaultValue) const { return defaultValue; }
int32_t SystemService::GetTestGroupIntValue(int32_t, std::string_view, int32_t defaultValue) const { return defaultValue; }
float SystemService::GetTestGroupFloatValue(int32_t, std::string_view, float defaultValue) const { return defaultValue; }
std::optional<std::string> SystemService::GetTestGroupStringValue(const AbTestEntry*, std::optional<std::string> defaultValue) const {
    return defaultValue;
}
bool SystemService::GetTestGroupBoolValue(const AbTestEntry*, bool defaultValue) const { return defaultValue; }
int32_t SystemService::GetTestGroupIntValue(const AbTestEntry*, int32_t defaultValue) const { return defaultValue; }
float SystemService::GetTestGroupFloatValue(const AbTestEntry*, float defaultValue) const { return defaultValue; }
bool SystemService::HasVibrator() const { return false; }
bool SystemService::VibrationEnabled() const { return saveData ? saveData->vibrationEnabled : true; }
void SystemService::SetEnableVibration(bool enabled) {}
void SystemService::VibrateWeak() {}
void SystemService::VibrateStrong() {}
Tovik::SoundManager* SystemService::SoundManager() const { return nullptr; }
double SystemService::TotalPlayTime() const { return saveData ? saveData->totalPlayTime : 0; }
int32_t SystemService::ScreenWidth() const { return physicalWidth; }
int32_t SystemService::ScreenHeight() const { return physicalHeight; }
float SystemService::ScreenDpi() const { return physicalDpi; }
float SystemService::UpdateResolution(float dpi, int32_t msaa) { return dpi; }
void SystemService::TryChangeResolution(float avgFrameTime) {}
void SystemService::SetEnableFpsView(bool enabled) {}
void SystemService::ShowDebugMenu() {}
void SystemService::InitNoConnectionWindow(float torrelanceSeconds) {}
void SystemService::RequestAttributionEvents(ScalabilityAdWrapper* scalabilityAdWrapper) {}
void SystemService::Save() {}
void SystemService::OnLogReceived(std::string_view, std::string_view, LogType) {}
void SystemService::OnException(std::string_view, std::string_view) {}
SystemService::Clock::time_point SystemService::Now() { return Clock::now(); }
bool SystemService::SaveUserDataText(const std::function<std::string()>& serialise) { return false; }

} // namespace Tovik::HyperCasual
