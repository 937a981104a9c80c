#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/flow/UiInterfaces.h"
#include "ui/UiClearLevel.h"
#include "ui/UiCursor.h"
#include "ui/UiFailLevel.h"
#include "ui/UiHeader.h"

/// The UI root on the canvas: the fixed screens (header, clear, fail, cursor) and the parents
/// of the per-level UI and of the modal windows. GameData::ui refers to the one instance.
class UiManager : public UiManagerBase {
public:
    engine::Ref<UiHeader> header;
    engine::Ref<UiClearLevel> clearLevel;
    engine::Ref<UiFailLevel> failLevel;
    engine::Ref<UiCursor> cursor;
    // levelUiRoot and windowRoot: see UiManagerBase.

    /// Once at start-up: clears the level UI, prepares the cursor and hides the result screens.
    void Initialize() override;
    /// At every level start, before the level is instantiated: drops the previous level's UI and
    /// hides the result screens. The cursor is left alone.
    void StartLevel() override;
    /// Runs the clear screen to its end; `onRetry` is passed through unchanged.
    engine::Routine CoClearLevel(std::function<void()> onRetry) override;
    /// Runs the fail screen to its end.
    engine::Routine CoFailLevel() override;

private:
    void DestroyLevelUi();
};
