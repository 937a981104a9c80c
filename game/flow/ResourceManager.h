#pragma once
#include "engine/core/Component.h"

/// The scene's resource component. It has no state or behaviour of its own; the game records
/// refer to it so that resource lookups have one owner in the scene.
class ResourceManager : public engine::Component {};
