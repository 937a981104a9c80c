/*
 * Runs the clear screen as a routine: it shows the root, plays the sound, then either yields once
 * or waits for the next-level window before hiding the root again. The user record's
 * nextLevelUiTest picks the branch, and a missing record counts as None.
 */
#include "ui/UiClearLevel.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/flow/UiInterfaces.h"
#include "ui/UiNextLevelWindow.h"
#include "util/ResourcesUtil.h"

REFLECT_COMPONENT(UiClearLevel) { type.Field("_root", &UiClearLevel::_root); }

void UiClearLevel::Initialize() { Hide(); }
void UiClearLevel::StartLevel() { Hide(); }

engine::Routine UiClearLevel::CoClearLevel(std::function<void()> onRetry) {
    if (_root) _root->SetActive(true);
    if (Level* level = Data::level.get()) level->PlaySe("Clear");
    auto group = Data::user ? Data::user->nextLevelUiTest : AbTest::NextLevelUiTest::None;
    if (group == AbTest::NextLevelUiTest::None) {
        co_yield nullptr;
    } else {
        engine::Transform* windowRoot = Data::game && Data::game->ui ? Data::game->ui->windowRoot.get() : nullptr;
        engine::Ref<UiNextLevelWindow> window = ResourcesUtil::Instantiate<UiNextLevelWindow>("Ui/UiNextLevelWindow", windowRoot);
        if (window) {
            if (group == AbTest::NextLevelUiTest::MRec) co_yield window->CoOpen(std::move(onRetry));
            else co_yield window->CoOpenSimpleUi(std::move(onRetry));
        }
    }
    // Also reached when the window could not be created, so the screen does not stay up.
    Hide();
}

void UiClearLevel::Hide() {
    if (_root) _root->SetActive(false);
}
