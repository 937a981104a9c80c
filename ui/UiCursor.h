#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"

namespace engine {
class Image;
class RectTransform;
}

/// A hand cursor drawn over the game at the touch point, shown only in runs with the debug
/// manager. Sits on a UI rectangle that covers the screen; steps itself once per frame.
class UiCursor : public engine::Component {
public:
    /// Takes the own rectangle and hides both pictures; without the debug manager hides the cursor.
    void Initialize();
    /// Shows or hides the cursor graphic.
    void SetRoot(bool active);
    /// Open hand for `_pointerUpDuration` (real time), then the pressing hand, following the pointer.
    engine::Routine CoCursor();

    void Update() override;

    engine::Ref<engine::GameObject> _root;            ///< the cursor graphic, moved to the pointer
    engine::Ref<engine::Image> _pointerUpImage;       ///< open hand, shown right after a touch
    engine::Ref<engine::Image> _pointerDownImage;     ///< pressing hand, shown while the touch is held
    float _pointerUpDuration = 0.2f;                  ///< s

    /// The running cursor routine, if any (tests read it).
    const ManualCoroutine* coroutine() const { return _coroutine.get(); }

private:
    void PlaceAtPointer();

    std::unique_ptr<ManualCoroutine> _coroutine;
    engine::Ref<engine::RectTransform> _rectTransform;
};
