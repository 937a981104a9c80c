#include "ui/LevelHint.h"

#include <algorithm>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "kit/Instruction.h"
#include "ui/LevelUi.h"
#include "util/ComponentExtension.h"
#include "util/Localization.h"
#include "util/PositionUtil.h"
#include "util/ResourcesUtil.h"

REFLECT_COMPONENT(LevelHint) {
    type.Field("key", &LevelHint::key)
        .Field("showSeconds", &LevelHint::showSeconds)
        .Field("finger", &LevelHint::finger)
        .Field("fingerFrom", &LevelHint::fingerFrom)
        .Field("fingerTo", &LevelHint::fingerTo)
        .Field("fingerStroke", &LevelHint::fingerStroke);
}

namespace {
constexpr float kFadeSeconds = 0.4f;
} // namespace

void LevelHint::Update() {
    // The level UI exists once the level has set itself up, which may come after this starts.
    if (!_built) Build();
    if (!_root) return;
    float shown = float(engine::Time::unscaledTime - _shownAt);
    if (_goal) _goal->alpha = 1 - std::clamp((shown - showSeconds) / kFadeSeconds, 0.0f, 1.0f);
    if (_instruction && _instruction->Visible()) {
        if (Data::input && Data::input->justPointerDown) {
            _instruction->Hide();
        } else {
            PlaceFinger();
            _instruction->ManualUpdate(engine::Time::unscaledDeltaTime);
        }
    }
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

    _goal = ComponentExtension::Find<engine::CanvasGroup>(root->transform(), "Goal");
    if (_goal) {
        _goal->gameObject().SetActive(!key.empty());
        if (!key.empty())
            if (auto* text = ComponentExtension::Find<engine::Text>(_goal->transform(), "Text")) text->text = Localization::Get(key);
    }
    _instruction = root->GetComponentInChildren<Tovik::Instruction>(true);
    _fingerArea = ComponentExtension::Find<engine::RectTransform>(root->transform(), "Finger");
    if (_instruction) {
        _instruction->moveDuration = fingerStroke;
        if (finger) {
            PlaceFinger();
            _instruction->Show();
        } else {
            _instruction->Hide();
        }
    }
}

void LevelHint::PlaceFinger() {
    const engine::Camera* camera = Data::game ? Data::game->mainCamera.get() : nullptr;
    if (!camera || !_fingerArea || !_instruction) return;
    auto toCanvas = [&](const engine::Vector3& world) {
        engine::Vector3 screen = camera->WorldToScreenPoint(world);
        return PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(*_fingerArea, {screen.x, screen.y});
    };
    _instruction->start = toCanvas(fingerFrom);
    _instruction->end = toCanvas(fingerTo);
}

void LevelHint::OnDestroy() {
    if (_root) engine::Object::Destroy(_root.get());
}
