/*
 * Switches a renderer's shared material on a timer and then triggers the next button function.
 * Awake checks the interval and remembers the starting material, which CoBlink needs for its even
 * steps. DoFunction starts the routine, whose progress lives in `counter`. A missing renderer does
 * not stop the chain: the waits and the hand-over still happen.
 */
#include "effects/BlinkMaterial.h"

#include "effects/FieldChecks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

REFLECT_COMPONENT(BlinkMaterial) {
    type.Base<ButtonFunctionBase>()
        .Field("_renderer", &BlinkMaterial::_renderer)
        .Field("targetMaterial", &BlinkMaterial::targetMaterial)
        .Field("blinkInterval", &BlinkMaterial::blinkInterval)
        .Field("blinkTime", &BlinkMaterial::blinkTime)
        .Field("lastBehaviorFunction", &BlinkMaterial::lastBehaviorFunction);
}

void BlinkMaterial::Awake() {
    blinkInterval = NonNegativeOrZero(blinkInterval, "BlinkMaterial", gameObject().name, "blinkInterval");
    if (engine::Renderer* renderer = _renderer.get()) defaultMaterial = renderer->sharedMaterial();
    else engine::Log::Error("[BlinkMaterial] " + gameObject().name + " has no _renderer to blink");
    if (!targetMaterial) engine::Log::Error("[BlinkMaterial] " + gameObject().name + " has no targetMaterial; it blinks its own");
}

void BlinkMaterial::DoFunction() { StartCoroutine(CoBlink()); }

// One routine stands for the chain of blink steps: each waits, switches, and either goes on or
// hands on to the next function.
engine::Routine BlinkMaterial::CoBlink() {
    while (true) {
        co_yield engine::WaitForSeconds{blinkInterval};
        if (engine::Renderer* renderer = _renderer.get()) {
            // Even counts show the default and odd ones the target: 0 default, 1 target, 2
            // default.
            const auto& material = counter % 2 == 1 && targetMaterial ? targetMaterial : defaultMaterial;
            if (material) renderer->SetSharedMaterial(material);
        }
        ++counter;
        // With blinkTime 3 the counter reaches 1 and 2 and continues, then 3 and stops. A
        // blinkTime of 0 or less still makes one switch.
        if (counter <= blinkTime - 1) continue;
        // A link to itself is ignored, as it would start the routine again without end.
        if (ButtonFunctionBase* next = lastBehaviorFunction.get(); next && next != this) next->DoFunction();
        co_return;
    }
}
