/*
 * Stores shader values by property id in a short vector. Slot finds the entry for an id or appends
 * one, so an id occurs at most once. The setters and Remove raise _version, even when the value
 * stays the same.
 */
#include "engine/render/PropertyBlock.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

// The reference holds only until _entries next changes size, so callers write through it at once.
PropertyBlock::Entry& PropertyBlock::Slot(int id, Type type) {
    ++_version;
    for (Entry& e : _entries)
        if (e.id == id) {
            // Only the type changes here; other fields keep their contents, so a tiling set
            // earlier survives SetTexture.
            e.type = type;
            return e;
        }
    Entry& e = _entries.emplace_back();
    e.id = id;
    e.type = type;
    return e;
}

void PropertyBlock::SetFloat(int id, float value) { Slot(id, Type::Float).value = {value, 0, 0, 0}; }
void PropertyBlock::SetVector(int id, const Vector4& value) { Slot(id, Type::Vector).value = value; }
void PropertyBlock::SetTexture(int id, std::shared_ptr<const Texture> texture) {
    Slot(id, Type::Texture).texture = std::move(texture);
}

void PropertyBlock::SetTextureScaleOffset(int id, const Vector4& scaleOffset) {
    for (Entry& e : _entries)
        if (e.id == id) {
            // An existing entry keeps its type. An unknown id gets a Texture entry below, whose
            // texture stays null until SetTexture.
            e.textureST = scaleOffset;
            ++_version;
            return;
        }
    Entry& e = Slot(id, Type::Texture);
    e.textureST = scaleOffset;
}

void PropertyBlock::SetFloatArray(int id, std::span<const float> values) {
    Entry& e = Slot(id, Type::FloatArray);
    e.floats.assign(values.begin(), values.end());
}

void PropertyBlock::SetVectorArray(int id, std::span<const Vector4> values) {
    Entry& e = Slot(id, Type::VectorArray);
    e.vectors.assign(values.begin(), values.end());
}

void PropertyBlock::Remove(int id) {
    ++_version;
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
}

const PropertyBlock::Entry* PropertyBlock::Find(int id) const {
    for (const Entry& e : _entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool PropertyBlock::SameValues(const PropertyBlock& other) const {
    if (_entries.size() != other._entries.size()) return false;
    // With equal sizes and unique ids, one direction is enough: {1, 2} against {1, 3} fails at 2.
    for (const Entry& e : _entries) {
        const Entry* o = other.Find(e.id);
        if (!o || o->type != e.type || !(o->value == e.value) || o->texture != e.texture || !(o->textureST == e.textureST) ||
            o->floats != e.floats || o->vectors != e.vectors)
            return false;
    }
    return true;
}

} // namespace engine
