/*
 * Applies one material to a list of renderers step by step, then triggers the next button
 * function. Awake settles the interval and the list order before DoFunction starts CoSet, which
 * walks the list through the `index` member.
 */
#include "effects/MaterialSetter.h"

#include <algorithm>

#include "effects/FieldChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

REFLECT_COMPONENT(MaterialSetter) {
    type.Base<ButtonFunctionBase>()
        .Field("targetMaterial", &MaterialSetter::targetMaterial)
        .Field("setInterval", &MaterialSetter::setInterval)
        .Field("isReverseList", &MaterialSetter::isReverseList)
        .Field("_renderers", &MaterialSetter::_renderers)
        .Field("_lastBehaviorFunction", &MaterialSetter::_lastBehaviorFunction);
}

void MaterialSetter::Awake() {
    setInterval = NonNegativeOrZero(setInterval, "MaterialSetter", gameObject().name, "setInterval");
    if (!targetMaterial) engine::Log::Error("[MaterialSetter] " + gameObject().name + " has no targetMaterial; nothing changes");
    // Reversed in place, so CoSet can count upwards in either direction.
    if (isReverseList) std::reverse(_renderers.begin(), _renderers.end());
}

void MaterialSetter::DoFunction() { StartCoroutine(CoSet()); }

// One routine stands for the chain of set steps; the step after the last renderer only waits.
engine::Routine MaterialSetter::CoSet() {
    while (true) {
        co_yield engine::WaitForSeconds{setInterval};
        // An empty list ends here after one wait, without calling the next function.
        if (index < 0 || size_t(index) >= _renderers.size()) co_return;
        // A missing renderer is skipped but still uses up its interval.
        if (engine::Renderer* renderer = _renderers[size_t(index)].get(); renderer && targetMaterial)
            renderer->SetSharedMaterial(targetMaterial);
        // With three renderers the hand-over comes at index 2, in the same step as the last
        // material change.
        if (size_t(index) + 1 == _renderers.size())
            if (ButtonFunctionBase* next = _lastBehaviorFunction.get(); next && next != this) next->DoFunction();
        ++index;
    }
}
