#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace character {

/// Writes a live object tree as an object template (the JSON that Resources loads as a Template):
/// names, placement, every registered component with the fields that differ from a new
/// component's, and children. References inside the tree become child paths from the root.
/// Returns false with `error` set when the tree cannot be written faithfully (an unregistered
/// component, two siblings of the same name, a reference leaving the tree).
bool WriteTemplate(engine::GameObject& root, nlohmann::ordered_json& out, std::string& error);

/// JSON text indented by two spaces per level, with lists of plain values kept on one line.
std::string FormatTemplate(const nlohmann::ordered_json& json);

}  // namespace character
