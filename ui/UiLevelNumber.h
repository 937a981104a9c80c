#pragma once
#include "engine/core/Component.h"

/// Marks the level number area of the canvas; it has no behaviour.
class UiLevelNumber : public engine::Component {};
