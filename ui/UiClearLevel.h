#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

/// The clear screen: shown while a cleared level's result runs, and, by the player record's
/// next-level window setting, the opener of the next-level window.
class UiClearLevel : public engine::Component {
public:
    /// The screen's visual root, hidden except while the screen runs.
    engine::Ref<engine::GameObject> _root;

    void Initialize();
    void StartLevel();
    /// Shows the screen, runs the next-level window when the record asks for one, hides the
    /// screen. `onRetry` (may be empty) is called when the player chooses to replay.
    engine::Routine CoClearLevel(std::function<void()> onRetry);

private:
    void Hide();
};
