#pragma once
#include "engine/core/Component.h"

namespace Tovik {

/// The kit's audio player. (First form: the component the service hands out; playing comes later.)
class SoundManager : public engine::Component {
public:
};

} // namespace Tovik
