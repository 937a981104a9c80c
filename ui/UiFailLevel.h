#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

/// The fail screen: shown for 3 s of scaled time after a failed level.
class UiFailLevel : public engine::Component {
public:
    /// The screen's visual root, hidden except while the screen runs.
    engine::Ref<engine::GameObject> _root;

    void Initialize();
    void StartLevel();
    engine::Routine CoFailLevel();

private:
    void Hide();
};
