#include "ui/LogoAnimation.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LogoAnimation) {
    type.Field("Speed", &LogoAnimation::Speed).Field("Colors", &LogoAnimation::Colors);
}

void LogoAnimation::Start() {}
void LogoAnimation::OnCollisionEnter(const engine::Collision&) {}
void LogoAnimation::SetColor(engine::Color) {}
