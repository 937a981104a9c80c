/*
 * Animates a looping finger stroke from accumulated time. Show resets the clock and draws the
 * first pose, and ManualUpdate, which the owner has to call, derives position and opacity from the
 * time alone. While the root is hidden the clock stands still.
 */
#include "kit/Instruction.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(Instruction) {
    type.Field("start", &Instruction::start)
        .Field("end", &Instruction::end)
        .Field("moveDuration", &Instruction::moveDuration)
        .Field("root", &Instruction::root)
        .Field("fingerImage", &Instruction::fingerImage);
}

void Instruction::Show() {
    if (engine::GameObject* r = root.get()) r->SetActive(true);
    time = 0;
    // A zero step puts the finger at its start at once, so the last pose of an earlier showing is
    // not seen.
    ManualUpdate(0);
}

void Instruction::Hide() {
    if (engine::GameObject* r = root.get()) r->SetActive(false);
}

bool Instruction::Visible() const {
    engine::GameObject* r = root.get();
    return r && r->activeInHierarchy();
}

void Instruction::ManualUpdate(float deltaTime) {
    if (!Visible()) return;
    // One NaN or infinite step would spoil the accumulated time until the next Show.
    if (std::isfinite(deltaTime)) time += deltaTime;
    float f = 0;
    if (moveDuration > 0 && std::isfinite(moveDuration)) {
        // The fraction restarts each stroke: at 2.5 s with a duration of 2, f is 0.25, e below is
        // 0.4375, and the finger is 44% along with alpha 0.5625.
        float cycles = time / moveDuration;
        f = cycles - std::floor(cycles);
    } else if (!_warned) {
        _warned = true;
        engine::Log::Error("[Instruction.ManualUpdate] " + gameObject().name + ": moveDuration must be positive; the finger stays at its start");
    }
    float e = 1 - (1 - f) * (1 - f);
    engine::Image* finger = fingerImage.get();
    if (!finger) return;
    if (auto* rect = engine::RectTransform::Of(&finger->transform()))
        rect->anchoredPosition = start + (end - start) * std::clamp(e, 0.0f, 1.0f);
    finger->color.a = 1 - e;
}

} // namespace Tovik
