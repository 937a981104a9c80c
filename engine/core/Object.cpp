/*
 * Keeps the table that turns object ids into pointers. The constructor takes a freed slot or
 * appends one, and the destructor empties it and changes its generation, so old ids stop
 * resolving. Object::Resolve reads the table through two raw globals, which must follow the
 * vector's storage.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace detail {
const ObjectSlot* objectSlots = nullptr;
uint32_t objectSlotCount = 0;
} // namespace detail

namespace {
using Slot = detail::ObjectSlot;

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so that a zero id is null
    std::vector<uint32_t> freeList;
    size_t live = 0;
    ~SlotTable() {
        detail::objectSlots = nullptr;
        detail::objectSlotCount = 0;
    }
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}
} // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
        // push_back may have moved the storage, so the pointer is published again.
        detail::objectSlots = t.slots.data();
        detail::objectSlotCount = uint32_t(t.slots.size());
    }
    t.slots[index].object = this;
    _id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& slot = t.slots[_id.index];
    assert(slot.object == this);
    slot.object = nullptr;
    // An object with id {5, 1} leaves slot 5 at generation 2, so that id no longer matches.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1; // zero generation is reserved for null ids
    t.freeList.push_back(_id.index);
    --t.live;
}

size_t Object::LiveCount() { return Table().live; }

void Object::Destroy(Object* object, float delay) {
    // The flag is not set here; until it is, another Destroy reaches RequestDestroy again.
    if (object && !object->_destroyPending) object->RequestDestroy(delay);
}

void Object::DestroyImmediate(Object* object) {
    if (object) object->DestroyNow();
}

} // namespace engine
