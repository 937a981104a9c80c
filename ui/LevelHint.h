#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
}

/// A level's one-line goal ("Drop the phone into the bath!") shown under the level number when the
/// level starts, fading out after a few seconds. For levels whose goal is not a hazard; placed
/// anywhere in a level template.
class LevelHint : public engine::Component {
public:
    /// Key of the goal text in the localisation table.
    std::string key;
    /// Real seconds the text stays before it fades out.
    float showSeconds = 4;

    void Update() override;
    void OnDestroy() override;

private:
    void Build();

    bool _built = false;
    double _shownAt = 0;  ///< Time::unscaledTime
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::CanvasGroup> _group;
};
