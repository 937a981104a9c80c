#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"

namespace engine {

class Texture;

/// Named shader values: floats, vectors (colours are vectors), textures, float arrays and vector
/// arrays, keyed by property id (Shader::PropertyToID). Materials hold one, the shader holds its
/// defaults, and the globals (Shader::SetGlobal...) are one. Small: a linear search over a few
/// entries beats hashing here.
class PropertyBlock {
public:
    enum class Type { Float, Vector, Texture, FloatArray, VectorArray };

    struct Entry {
        int id = -1;
        Type type = Type::Float;
        Vector4 value;                           ///< Float uses value.x
        std::shared_ptr<const Texture> texture;
        Vector4 textureST{1, 1, 0, 0};           ///< tiling (x, y) and offset (z, w) of a texture
        std::vector<float> floats;
        std::vector<Vector4> vectors;
    };

    void SetFloat(int id, float value);
    void SetVector(int id, const Vector4& value);
    void SetColor(int id, const Color& value) { SetVector(id, Vector4(value)); }
    void SetTexture(int id, std::shared_ptr<const Texture> texture);
    void SetTextureScaleOffset(int id, const Vector4& scaleOffset);
    void SetFloatArray(int id, std::span<const float> values);
    void SetVectorArray(int id, std::span<const Vector4> values);
    void Remove(int id);
    void Clear() { _entries.clear(); }

    /// The entry with this id, or null.
    const Entry* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    const std::vector<Entry>& entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }
    /// Whether both hold the same values (in any order; textures the same object).
    bool SameValues(const PropertyBlock& other) const;
    /// Changes with every Set, so caches of uploaded values can tell when to refresh.
    uint32_t version() const { return _version; }

private:
    Entry& Slot(int id, Type type);

    std::vector<Entry> _entries;
    uint32_t _version = 0;
};

} // namespace engine
