#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

/// A button function that plays a named sound effect through Level.PlaySe, then hands on to the
/// next function of the chain, so a button's effect can be heard without changing the function.
class ButtonSound : public ButtonFunctionBase {
public:
    /// The effect's kind ("Click", "Pop").
    std::string seName;
    /// The function called after the sound; may be absent.
    engine::Ref<ButtonFunctionBase> lastBehaviorFunction;

    void DoFunction() override;
};
