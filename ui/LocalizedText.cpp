/*
 * Compares version numbers every LateUpdate, so the table lookup runs only after the language data
 * changes.
 */
#include "ui/LocalizedText.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "util/Localization.h"

REFLECT_COMPONENT(LocalizedText) { type.Field("key", &LocalizedText::key); }

void LocalizedText::Start() { Apply(); }

void LocalizedText::LateUpdate() {
    if (_version != Localization::version()) Apply();
}

void LocalizedText::Apply() {
    // Recorded before the key check, so an empty key is not retried every frame.
    _version = Localization::version();
    if (key.empty()) return;
    if (auto* text = GetComponent<engine::Text>()) text->text = Localization::Get(key);
}
