/*
 * Animates the cursor with a routine stepped by hand from Update: a press creates a new CoCursor,
 * which swaps the pictures and follows the pointer, and the release drops it. Initialize has to
 * run first, because it fetches the rectangle that PlaceAtPointer converts positions with.
 */
#include "ui/UiCursor.h"

#include "engine/canvas/Image.h"
#include "engine/platform/Input.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/DebugManager.h"
#include "util/PositionUtil.h"
#include "util/Tween.h"

REFLECT_COMPONENT(UiCursor) {
    type.Field("_root", &UiCursor::_root)
        .Field("_pointerUpImage", &UiCursor::_pointerUpImage)
        .Field("_pointerDownImage", &UiCursor::_pointerDownImage)
        .Field("_pointerUpDuration", &UiCursor::_pointerUpDuration);
}

namespace {

void SetImageShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

} // namespace

void UiCursor::Initialize() {
    _rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
    SetImageShown(_pointerUpImage, false);
    SetImageShown(_pointerDownImage, false);
    if (!Data::game || !Data::game->debug) SetRoot(false);
}

void UiCursor::SetRoot(bool active) {
    if (_root) _root->SetActive(active);
}

engine::Routine UiCursor::CoCursor() {
    SetImageShown(_pointerUpImage, true);
    co_yield Tween::CoLerp(_pointerUpDuration, [this](float) { PlaceAtPointer(); }, true);
    SetImageShown(_pointerUpImage, false);
    SetImageShown(_pointerDownImage, true);
    // Has no end of its own; the routine stops when Update resets or replaces it.
    for (;;) {
        PlaceAtPointer();
        co_yield nullptr;
    }
}

void UiCursor::Update() {
    if (!_root || !_root->activeInHierarchy()) return;
    // Stepped before the input is read, so a routine created below gets its first MoveNext in the
    // next Update.
    if (_coroutine) _coroutine->MoveNext();
    if (!Data::input) return;
    if (Data::input->justPointerDown) _coroutine = std::make_unique<ManualCoroutine>(CoCursor());
    // Checked after the press, so a press and release within one frame leave no routine behind.
    // Both pictures are hidden because the release can come in either phase.
    if (Data::input->justPointerUp) {
        SetImageShown(_pointerUpImage, false);
        SetImageShown(_pointerDownImage, false);
        _coroutine.reset();
    }
}

void UiCursor::PlaceAtPointer() {
    if (!_root || !_rectTransform) return;
    engine::Vector2 local = PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(*_rectTransform, engine::Input::mousePosition());
    _root->transform().SetLocalPosition({local.x, local.y, 0});
}
