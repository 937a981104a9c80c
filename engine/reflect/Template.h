#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

struct ComponentType;
class Scene;

/// An object template: a tree of objects with components and field values, read from a JSON
/// file under assets/. Loaded with Resources::Load<Template>("Levels/Level_001"). Every
/// template is checked once when it loads (types, fields, values and references), so a
/// template that loads also instantiates.
///
/// The file is one object node:
///     { "name": "Bomb", "tag": "Untagged", "layer": 0, "active": true,
///       "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
///       "components": [ { "type": "Rigidbody", "mass": 2 }, { "type": "Bomb", "target": {"ref": "Fuse"} } ],
///       "children": [ { "name": "Fuse" },
///                     { "template": "Player/Ragdoll", "position": [0, 0, 0],
///                       "overrides": [ { "path": "Hips", "component": "Rigidbody", "mass": 3 },
///                                      { "path": "Hips", "component": "Collider", "enabled": false } ] } ] }
/// A reference names an object by its child path from the root of the file it is written in.
/// A field whose name is a key of the component entry itself ("type") is written inside
/// "fields": { "type": "Image", "fields": { "type": 1 } }.
class Template {
public:
    struct ComponentSpec {
        const ComponentType* type = nullptr;
        Json fields;          ///< the component's JSON object
        bool enabled = true;
        std::string jsonPath;
    };
    struct Override {
        std::string path;     ///< child path below the instance root ("" = the root)
        const ComponentType* type = nullptr;
        Json fields;
        std::optional<bool> enabled;  ///< "enabled": switches the instance's component on or off
        std::string jsonPath;
    };
    struct Node {
        std::string name = "GameObject";
        bool hasName = false;
        std::string tag = "Untagged";
        bool hasTag = false;
        int layer = 0;
        bool hasLayer = false;
        bool active = true;
        bool hasActive = false;
        Vector3 position{};
        Quaternion rotation = Quaternion::identity;
        Vector3 scale{1, 1, 1};
        bool hasPosition = false, hasRotation = false, hasScale = false;
        std::vector<ComponentSpec> components;
        std::vector<Node> children;
        std::shared_ptr<const Template> instanceOf;  ///< set when the node instantiates another template
        std::vector<Override> overrides;
        std::string jsonPath;
    };

    /// The most levels of children one file may nest; deeper is an error naming the file.
    static constexpr int kMaxDepth = 256;
    /// The longest chain of templates instantiating templates.
    static constexpr int kMaxNestedTemplates = 32;

    std::string resourcePath;  ///< "Levels/Level_001"
    std::string file;          ///< the file it was read from, for error texts
    Node root;

    /// Parses and checks a template; on failure logs one error naming the file, the JSON path
    /// and the problem, and returns null.
    static std::shared_ptr<const Template> Parse(std::string_view text, std::string resourcePath, std::string file);
    /// Registers the loader with Resources (the reflection module does it at start-up).
    static void RegisterLoader();
};

/// Instantiates `source` under `parent` (the scene root when null) keeping the template's local
/// placement. Awake and OnEnable run once the whole tree exists and every field is set.
/// Returns null (and logs) if the tree cannot be built.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr, Scene* scene = nullptr);
/// Clones a live object and everything below it; references inside the tree follow the copy.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// Clones the object of `original` and returns the copy's component of the same type.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

} // namespace engine
