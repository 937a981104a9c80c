#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace Tovik::Sdk {

/// Draws what the ad-network stand-in shows, on a canvas of its own above the game's: the
/// full-screen advertisement with its countdown and close button, the bottom banner, the MRec
/// and the debugger window. Follows AdMediationStandIn::view() every frame; SdkPump creates it
/// the first time there is something to show.
class AdStandInOverlay : public engine::Component {
public:
    /// Above every canvas of the game.
    static constexpr int kSortingOrder = 32000;

    void Awake() override;
    void LateUpdate() override;

private:
    void Build();

    engine::Ref<engine::RectTransform> _root, _fullScreen, _closeButton, _banner, _mrec, _debugger;
    engine::Ref<engine::Text> _format, _countdown, _debuggerText;
    engine::Ref<engine::Image> _bannerStrip;
};

} // namespace Tovik::Sdk
