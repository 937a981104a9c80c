#pragma once
#include <cstdint>
#include <string>

namespace engine {

class Object;

namespace detail {
/// One slot of the live-object table: the object living in it and its generation.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The table's storage (owned by Object.cpp), read inline by Object::Resolve: every Ref resolves
/// through it, many times per physics step.
extern const ObjectSlot* objectSlots;
extern uint32_t objectSlotCount;
} // namespace detail

/// Identity of an engine object: a slot index and the generation of the object living in it.
/// Index 0 is never used, so a zero id is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

/// Base of everything that can be destroyed (game objects, components, joints, sounds).
/// Each live object owns a slot in a global table; destroying it bumps the slot's generation,
/// so every `Ref` to it reads as null from then on, even after the slot is reused.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId instanceId() const { return _id; }
    /// True once Destroy was called; the object stays usable until the end of the frame.
    bool destroyPending() const { return _destroyPending; }

    /// Destroys `object` at the end of the frame (after `delay` seconds of scaled time when given).
    static void Destroy(Object* object, float delay = 0);
    /// Destroys `object` now. For tools and tests; game code uses Destroy.
    static void DestroyImmediate(Object* object);

    /// The live object with this id, or null when it was destroyed.
    static Object* Resolve(ObjectId id) {
        // A stale id: the slot was freed or now holds a newer object.
        if (id.index == 0 || id.index >= detail::objectSlotCount) return nullptr;
        const detail::ObjectSlot& slot = detail::objectSlots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    /// Number of live objects (leak checks in tests).
    static size_t LiveCount();

protected:
    Object();
    /// Called by Destroy; the owner of the object decides when it really goes.
    virtual void RequestDestroy(float delay) = 0;
    virtual void DestroyNow() = 0;
    void MarkDestroyPending() { _destroyPending = true; }

private:
    friend class Scene;
    ObjectId _id;
    bool _destroyPending = false;
};

} // namespace engine
