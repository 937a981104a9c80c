/*
 * Turns a tree of game objects into template JSON and lays that JSON out as text. WriteTemplate
 * drives a Writer in a fixed order: collect the objects and their paths, swap names for unique
 * tokens, write the nodes, restore the names, then replace the tokens in references by paths. Only
 * values that differ from the defaults are written, which keeps the template short. FormatTemplate
 * is independent of the Writer and only does the layout.
 */
#include "tools/character/TemplateWriter.h"

#include <cmath>
#include <memory>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace character {

using engine::GameObject;
using engine::Json;
using OrderedJson = nlohmann::ordered_json;

namespace {

/// Floats were widened to doubles on the way into JSON; print them as the float they were.
void ShortenFloats(Json& j) {
    // Goes through the float's own text, so 0.1f, which widens to 0.10000000149011612, can come
    // back as 0.1. Integers and strings pass through untouched.
    if (j.is_number_float()) {
        double value = 0;
        engine::ParseDouble(engine::FormatFloat(float(j.get<double>())), value);
        j = value;
    } else if (j.is_array() || j.is_object()) {
        for (auto& element : j) ShortenFloats(element);
    }
}

/// Placement values as written: float noise around whole numbers (an Euler 180 read back as
/// 180.00002) and negative zeros are cleaned up.
Json Floats(std::initializer_list<float> values) {
    Json out = Json::array();
    for (float v : values) {
        const float whole = std::round(v);
        // Anything closer than 0.0001 to a whole number snaps to it, so 0.00005 becomes 0 while
        // 0.86 stays. Finer placement than that is lost near whole numbers.
        if (std::fabs(v - whole) < 1e-4f) v = whole;
        // Negative zero compares equal to 0, so it takes the first branch and loses its sign.
        out.push_back(v == 0 ? 0.0f : v);
    }
    ShortenFloats(out);
    return out;
}

// Looks one level deep only; an empty container counts as flat.
bool IsFlat(const OrderedJson& j) {
    for (const auto& element : j)
        if (element.is_structured()) return false;
    return true;
}

// The caller has already indented the first line, so only inner lines and the closing bracket are
// padded here. Flat arrays such as positions stay on one line, and larger containers put each
// element on its own line, one level deeper.
void Format(const OrderedJson& j, int depth, std::string& out) {
    const std::string pad(size_t(depth) * 2, ' '), inner(size_t(depth + 1) * 2, ' ');
    if (j.is_array() && (j.empty() || IsFlat(j))) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else if (j.is_array()) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Format(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else if (j.is_object() && j.size() <= 2 && IsFlat(j)) {
        // References and other small records read best on one line.
        out += "{ ";
        size_t i = 0;
        // Dumping the key as a JSON string adds the quotes and any escapes it needs.
        for (auto it = j.begin(); it != j.end(); ++it, ++i) out += (i ? ", " : "") + OrderedJson(it.key()).dump() + ": " + it.value().dump();
        out += " }";
    } else if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += inner + OrderedJson(it.key()).dump() + ": ";
            Format(it.value(), depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else {
        out += j.dump();
    }
}

// Between Collect and RestoreNames the tree must keep its shape, because an object's index in
// _objects is also the number in its token. After a false return, error holds the reason.
class Writer {
public:
    std::string error;

    // Walks parents before children, so the root gets index 0 and an empty path, and a child's
    // path leaves out the root's name, as in "RealBody/hips". Siblings with the same name are
    // refused because their paths could not be told apart.
    bool Collect(GameObject& object, const std::string& path) {
        // Taken before the push, so the number equals the index this object is about to get.
        // UseTokens must build the same text.
        const std::string token = "\x1f" + std::to_string(_objects.size());
        _objects.push_back({&object, object.name, path});
        _pathOf[token] = path;
        std::set<std::string> seen;
        for (engine::Transform* child : object.transform().children()) {
            const std::string& name = child->gameObject().name;
            if (!seen.insert(name).second) {
                error = "two children of \"" + (path.empty() ? object.name : path) + "\" are named \"" + name + "\"";
                return false;
            }
            if (!Collect(child->gameObject(), path.empty() ? name : path + "/" + name)) return false;
        }
        return true;
    }

    /// References are written with the object's name; a unique token per object makes each name
    /// say which object it is, and is turned into the child path afterwards.
    void UseTokens() {
        for (size_t i = 0; i < _objects.size(); ++i) _objects[i].object->name = "\x1f" + std::to_string(i);
    }
    void RestoreNames() {
        for (auto& entry : _objects) entry.object->name = entry.name;
    }

    bool Node(size_t index, OrderedJson& out) {
        // The real name comes from the entry, since object.name holds a token at this point.
        const Entry& entry = _objects[index];
        GameObject& object = *entry.object;
        engine::Transform& t = object.transform();
        out["name"] = entry.name;
        if (object.tag != "Untagged") out["tag"] = object.tag;
        if (object.layer != 0) out["layer"] = object.layer;
        if (!object.activeSelf()) out["active"] = false;
        const engine::Vector3 p = t.localPosition();
        if (p != engine::Vector3::zero) out["position"] = Floats({p.x, p.y, p.z});
        const engine::Quaternion q = t.localRotation();
        if (engine::Quaternion::Angle(q, engine::Quaternion::identity) > 1e-4f) {
            const engine::Vector3 e = q.eulerAngles();
            // Euler angles are used only if they rebuild the same rotation closely enough;
            // otherwise the quaternion is written. Three or four numbers in the array tell the two
            // forms apart.
            if (engine::Quaternion::Angle(engine::Quaternion::Euler(e), q) < 1e-3f) out["rotation"] = Floats({e.x, e.y, e.z});
            else out["rotation"] = Floats({q.x, q.y, q.z, q.w});
        }
        const engine::Vector3 s = t.localScale();
        if (s != engine::Vector3::one) out["scale"] = Floats({s.x, s.y, s.z});

        OrderedJson components = OrderedJson::array();
        for (const auto& owned : object.components()) {
            engine::Component& component = *owned;
            // The transform is already covered by the position, rotation and scale above.
            if (&component == &t) continue;
            OrderedJson entry;
            if (!Component(component, entry)) return false;
            components.push_back(std::move(entry));
        }
        if (!components.empty()) out["components"] = std::move(components);

        OrderedJson children = OrderedJson::array();
        for (engine::Transform* child : t.children()) {
            OrderedJson node;
            if (!Node(IndexOf(child->gameObject()), node)) return false;
            children.push_back(std::move(node));
        }
        if (!children.empty()) out["children"] = std::move(children);
        return true;
    }

    // Must run on JSON written while the tokens were in place. A reference holding token 2 becomes
    // the path of the third object collected, and one to the root becomes an empty path. An object
    // outside the tree kept its ordinary name, so the lookup fails and the write is refused. A ref
    // that is not a string is left as it is.
    bool FixReferences(OrderedJson& j) {
        if (j.is_object()) {
            if (j.contains("ref") && j["ref"].is_string()) {
                auto found = _pathOf.find(j["ref"].get<std::string>());
                if (found == _pathOf.end()) {
                    error = "a reference leaves the tree (to \"" + j["ref"].get<std::string>() + "\")";
                    return false;
                }
                j["ref"] = found->second;
                return true;
            }
            for (auto& [key, value] : j.items())
                if (!FixReferences(value)) return false;
        } else if (j.is_array()) {
            for (auto& element : j)
                if (!FixReferences(element)) return false;
        }
        return true;
    }

private:
    struct Entry {
        GameObject* object;
        std::string name;
        std::string path;
    };

    // A linear search; callers pass only objects that Collect has recorded.
    size_t IndexOf(const GameObject& object) const {
        for (size_t i = 0; i < _objects.size(); ++i)
            if (_objects[i].object == &object) return i;
        return 0;
    }

    // Compares each field with the same field of a newly created component and writes just the
    // differences. A changed default in the component's code therefore also changes what an
    // existing template means for fields it leaves out.
    bool Component(engine::Component& component, OrderedJson& out) {
        const engine::ComponentType* type = engine::ComponentRegistry::Find(std::type_index(typeid(component)));
        if (!type || !type->create) {
            error = "a component of \"" + _objects[IndexOf(component.gameObject())].path + "\" is not a registered type";
            return false;
        }
        out["type"] = type->name;
        if (!component.enabled()) out["enabled"] = false;
        std::vector<const engine::ComponentType*> chain;
        // Inserting at the front puts the base type first, so inherited fields are written before
        // the type's own.
        for (const engine::ComponentType* t = type; t; t = t->base()) chain.insert(chain.begin(), t);
        std::unique_ptr<engine::Component> fresh = type->create();
        for (const engine::ComponentType* t : chain) {
            for (const auto& field : t->fields) {
                Json value = field->Write(t->cast(&component));
                // Compared before shortening, while both sides are still in the same raw form.
                if (value == field->Write(t->cast(fresh.get()))) continue;
                ShortenFloats(value);
                out[field->name] = OrderedJson::parse(value.dump());
            }
        }
        return true;
    }

    std::vector<Entry> _objects;
    std::unordered_map<std::string, std::string> _pathOf;
};

}  // namespace

bool WriteTemplate(GameObject& root, OrderedJson& out, std::string& error) {
    Writer writer;
    if (!writer.Collect(root, "")) {
        error = writer.error;
        return false;
    }
    writer.UseTokens();
    out = OrderedJson::object();
    bool ok = writer.Node(0, out);
    // Runs whether or not Node succeeded, so a failed write does not leave tokens as names in the
    // scene. A failed Collect returns earlier, before any name has changed.
    writer.RestoreNames();
    // Skipped after a failed Node, which keeps its error message. On failure, out may hold a
    // partly built tree.
    ok = ok && writer.FixReferences(out);
    if (!ok) error = writer.error;
    return ok;
}

std::string FormatTemplate(const OrderedJson& json) {
    std::string out;
    Format(json, 0, out);
    return out + "\n";
}

}  // namespace character
