/*
 * Joins the level number, path, problem and key hints into one string for the text component;
 * without that component Show does nothing.
 */
#include "ui/UiLevelError.h"

#include "engine/canvas/Text.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiLevelError) { type.Field("message", &UiLevelError::message); }

void UiLevelError::Show(int levelNumber, const std::string& path, const std::string& problem) {
    if (!message) return;
    message->text = "Level " + std::to_string(levelNumber) + " (" + path + ") did not load:\n\n" + problem +
                    "\n\nR: load it again   F: next level   D: previous level";
}
