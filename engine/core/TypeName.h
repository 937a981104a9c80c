#pragma once
#include <string>
#include <typeinfo>

namespace engine {

/// The unqualified class name of a type ("PlayerHand" for game::PlayerHand), for logs and the registry.
std::string TypeNameOf(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = TypeNameOf(typeid(T));
    return name;
}

} // namespace engine
