#include "game/flow/DebugManager.h"

#include <algorithm>

#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(DebugManager) {}

namespace {

using Key = engine::Input::KeyCode;

bool Pressed(Key key) { return engine::Input::GetKeyDown(key); }

// A skip restarts the level as a retry: the new number is already saved, and a retry reports
// no level end for a level that was never played out.
void MoveLevel(int add) {
    Data::user->level = std::max(1, Data::user->level + add);
    Data::user->Save();
    Data::level->retryLevel = true;
}

} // namespace

void DebugManager::UpdateEvent() {
    if (!developmentBuild || !Data::level) return;
    if (Pressed(Key::R)) Data::level->retryLevel = true;
    if (Pressed(Key::UpArrow)) Data::level->clearLevel = true;
    if (Pressed(Key::DownArrow)) Data::level->failLevel = true;
    if (Pressed(Key::F) || Pressed(Key::RightArrow)) MoveLevel(+1);
    if (Pressed(Key::D) || Pressed(Key::LeftArrow)) MoveLevel(-1);
}
