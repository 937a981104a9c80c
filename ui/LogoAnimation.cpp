/*
 * Pushes the body once at start and recolours the text and the image whenever a collision begins.
 */
#include "ui/LogoAnimation.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LogoAnimation) {
    type.Field("Speed", &LogoAnimation::Speed)
        .Field("Colors", &LogoAnimation::Colors)
        .Field("ColorTarget_T", &LogoAnimation::ColorTarget_T)
        .Field("ColorTarget_I", &LogoAnimation::ColorTarget_I);
}

void LogoAnimation::Start() {
    rig = GetComponent<engine::Rigidbody>();
    if (!rig) return;
    rig->AddForce(Speed, engine::Rigidbody::ForceMode::Force);
    // The first palette entry is the starting colour; it is not set when there is no rigid body.
    if (!Colors.empty()) SetColor(Colors.front());
}

void LogoAnimation::OnCollisionEnter(const engine::Collision&) {
    // An empty palette has no colour to give; the targets keep theirs.
    if (Colors.empty()) return;
    // Relies on Range excluding its upper end: three colours give index 0, 1 or 2. The same colour
    // can come up twice running.
    SetColor(Colors[size_t(engine::Random::Range(0, int(Colors.size())))]);
}

void LogoAnimation::SetColor(engine::Color color) {
    if (ColorTarget_T) ColorTarget_T->color = color;
    if (ColorTarget_I) ColorTarget_I->color = color;
}
