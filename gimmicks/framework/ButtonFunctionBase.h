#pragma once
#include "engine/core/Component.h"

/// A function a button (or another function) can set off. Functions chain: several call the
/// DoFunction of a next function when they are done.
class ButtonFunctionBase : public engine::Component {
public:
    /// Performs the function.
    virtual void DoFunction() = 0;
};
