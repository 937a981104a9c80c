#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so that a zero id is null
    std::vector<uint32_t> freeList;
    size_t live = 0;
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
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1; // zero generation is reserved for null ids
    t.freeList.push_back(_id.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    const SlotTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    // a stale id: the slot was freed or now holds a newer object
    if (slot.generation != id.generation) return nullptr;
    return slot.object;
}

size_t Object::LiveCount() { return Table().live; }

void Object::Destroy(Object* object, float delay) {
    if (object && !object->_destroyPending) object->RequestDestroy(delay);
}

void Object::DestroyImmediate(Object* object) {
    if (object) object->DestroyNow();
}

} // namespace engine
