#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// A handle to an engine object that reads as null once the object is destroyed.
/// Cheap to copy (8 bytes); resolving it is one table lookup and a generation check.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object ? object->instanceId() : ObjectId{}) {}
    Ref(T& object) : _id(object.instanceId()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or null when it is gone.
    T* get() const {
        Object* object = Object::Resolve(_id);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    /// Converts to the raw pointer for the length of a call; null when the object is gone.
    operator T*() const { return get(); }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    /// Two handles are equal when they resolve to the same object; all dead handles are equal.
    template <class U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    /// The handle as another type of the same object, null if the object is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

    ObjectId id() const { return _id; }

private:
    ObjectId _id;
};

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const {
        return std::hash<uint64_t>()((uint64_t(ref.id().index) << 32) | ref.id().generation);
    }
};
