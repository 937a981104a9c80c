#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}
namespace Tovik {
class Instruction;
}

/// A hint a level gives on its level UI: a one-line goal under the level number that fades after
/// a few seconds, and optionally the finger hint, a finger that slides from one point of the play
/// plane to another until the player first touches the screen. Placed anywhere in a level template.
class LevelHint : public engine::Component {
public:
    // ---- set in the template ----
    /// Key of the goal text in the localisation table; empty: no goal text.
    std::string key;
    /// Real seconds the goal text stays before it fades out.
    float showSeconds = 4;
    /// Show the finger hint.
    bool finger = false;
    /// World points on the play plane the finger slides between.
    engine::Vector3 fingerFrom;
    engine::Vector3 fingerTo;
    /// Seconds per finger stroke.
    float fingerStroke = 1.2f;

    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void PlaceFinger();

    bool _built = false;
    double _shownAt = 0;  ///< Time::unscaledTime
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::CanvasGroup> _goal;
    engine::Ref<Tovik::Instruction> _instruction;
    engine::Ref<engine::RectTransform> _fingerArea;
};
