#include "ui/LevelHint.h"

#include <algorithm>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "ui/LevelUi.h"
#include "util/ComponentExtension.h"
#include "util/Localization.h"
#include "util/ResourcesUtil.h"

REFLECT_COMPONENT(LevelHint) { type.Field("key", &LevelHint::key).Field("showSeconds", &LevelHint::showSeconds); }

namespace {
constexpr float kFadeSeconds = 0.4f;
} // namespace

void LevelHint::Update() {
    // The level UI exists once the level has set itself up, which may come after this starts.
    if (!_built) Build();
    if (!_group) return;
    float shown = float(engine::Time::unscaledTime - _shownAt);
    _group->alpha = 1 - std::clamp((shown - showSeconds) / kFadeSeconds, 0.0f, 1.0f);
    if (_group->alpha <= 0 && _root) _root->SetActive(false);
}

void LevelHint::Build() {
    Level* level = Data::level.get();
    if (!level || !level->ui) return;
    _built = true;
    // Beside the level's own controls; it goes with them when the level ends.
    engine::GameObject* root = ResourcesUtil::Instantiate("Ui/LevelHint", &level->ui->transform());
    if (!root) return;
    _root = root;
    _shownAt = engine::Time::unscaledTime;
    _group = root->GetComponent<engine::CanvasGroup>();
    if (auto* text = ComponentExtension::Find<engine::Text>(root->transform(), "Text")) text->text = Localization::Get(key);
}

void LevelHint::OnDestroy() {
    if (_root) engine::Object::Destroy(_root.get());
}
