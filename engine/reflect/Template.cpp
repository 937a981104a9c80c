/*
 * Turns the JSON text of an object template into a checked Template and builds copies of it in a
 * scene. The registered loader calls Parse, where Parser fills the node tree and collects errors;
 * a trial build in a scratch scene then checks what parsing alone cannot, such as component fields
 * and references. Loading a nested template can bring control back into Parse on the same thread,
 * and t_parsing carries the chain of open templates across those calls. Any error in Parse yields
 * null, while Instantiate only logs errors and returns what was built.
 */
#include "engine/reflect/Template.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TemplateBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Resource paths of the templates being parsed on this thread, to refuse a template that contains itself.
thread_local std::vector<std::string> t_parsing;

// Gathers problems instead of stopping at the first. Parse discards the whole result when the list
// is not empty, so the methods may leave a node partly filled after reporting.
struct Parser {
    std::string file;
    std::vector<std::string> errors;

    void Fail(const std::string& jsonPath, const std::string& problem) {
        errors.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem);
    }

    // Each value gets its own context, and any references it collected are dropped with it. That
    // suits the plain node values read here; component fields stay as JSON for the builder. With
    // path "/children/0" and key "name", errors name "/children/0/name".
    template <class T>
    bool Read(const Json& j, const char* key, const std::string& path, T& out) {
        ReadContext ctx;
        ctx.file = file;
        ctx.jsonPath = path + "/" + key;
        if (FieldCodec<T>::Read(j, out, ctx)) return true;
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return false;
    }

    // Beyond these a level is no longer on screen or in the physics world's reach.
    static constexpr float kMaxPosition = 1e5f;
    static constexpr float kMaxScale = 1e4f;

    // Written as a negated comparison so that NaN fails as well. One message covers the whole
    // vector, so checking stops at the first value out of range.
    bool Within(const Vector3& v, const std::string& path, float limit) {
        for (float c : {v.x, v.y, v.z})
            if (!(std::fabs(c) <= limit)) {
                Fail(path, "each value must lie within -" + FormatBoundsValue(limit) + " to " + FormatBoundsValue(limit));
                return false;
            }
        return true;
    }

    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    static bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0 || key == "comment"; }

    // Returns a type only if a template may add it to an object; otherwise an error has been
    // recorded and the result is null.
    const ComponentType* TypeNamed(const Json& j, const std::string& path) {
        if (!j.contains("type") || !j["type"].is_string()) {
            Fail(path, "a component needs a \"type\" name");
            return nullptr;
        }
        const std::string name = j["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(name);
        if (!type) Fail(path + "/type", "unknown component type \"" + name + "\"");
        else if (!type->create) Fail(path + "/type", "component type \"" + name + "\" is abstract");
        else if (type->type == typeid(Transform)) Fail(path + "/type", "every object has a Transform; set position, rotation and scale on the object");
        return type && type->create && type->type != typeid(Transform) ? type : nullptr;
    }

    // The has flags are set only by a successful read, so a value left out can be told from one
    // that equals the default. The root has depth 0, and a node at exactly kMaxDepth is still
    // accepted.
    void ParseNode(const Json& j, const std::string& path, Template::Node& node, int depth = 0) {
        node.jsonPath = path;
        // The reader recurses per level of children; a hostile file must not run it off the stack.
        if (depth > Template::kMaxDepth) {
            Fail(path, "objects are nested more than " + std::to_string(Template::kMaxDepth) + " levels deep");
            return;
        }
        if (!j.is_object()) {
            Fail(path, "expected an object node, got " + DescribeJson(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "name") node.hasName = Read(v, "name", path, node.name);
            else if (key == "tag") node.hasTag = Read(v, "tag", path, node.tag);
            else if (key == "layer") {
                node.hasLayer = Read(v, "layer", path, node.layer);
                // hasLayer stays true for a number outside the range, which does no harm because
                // the recorded error makes Parse discard the node.
                if (node.hasLayer && (node.layer < 0 || node.layer > 31)) Fail(path + "/layer", "a layer is 0..31");
            } else if (key == "active") node.hasActive = Read(v, "active", path, node.active);
            else if (key == "position") node.hasPosition = Read(v, "position", path, node.position) && Within(node.position, path + "/position", kMaxPosition);
            else if (key == "rotation") node.hasRotation = Read(v, "rotation", path, node.rotation);
            else if (key == "scale") node.hasScale = Read(v, "scale", path, node.scale) && Within(node.scale, path + "/scale", kMaxScale);
            else if (key == "template") ParseInstance(v, path + "/template", node);
            else if (key == "components") ParseComponents(v, path + "/components", node);
            else if (key == "children") {
                if (!v.is_array()) { Fail(path + "/children", "expected a list of objects"); continue; }
                // Sized once before descending, so the child references handed to the recursive
                // calls do not move.
                node.children.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    ParseNode(v[i], path + "/children/" + std::to_string(i), node.children[i], depth + 1);
            } else if (key == "overrides") ParseOverrides(v, path + "/overrides", node);
            else if (!IsComment(key)) Fail(path + "/" + key, "unknown key \"" + key + "\"");
        }
        // Has to wait until the loop is done: the library's default object type keeps keys sorted,
        // so "overrides" is read before "template". Testing for the key as well avoids a second
        // error when a template was named but failed to load.
        if (!node.overrides.empty() && !node.instanceOf && j.contains("template") == false)
            Fail(path + "/overrides", "overrides belong to a node that instantiates a template");
    }

    void ParseInstance(const Json& v, const std::string& path, Template::Node& node) {
        if (!v.is_string()) { Fail(path, "expected a template path"); return; }
        const std::string nested = v.get<std::string>();
        // Must come before the load, which would otherwise recurse. If the first template
        // instantiates a second that names the first again, both are in t_parsing by then and the
        // name is found.
        if (std::find(t_parsing.begin(), t_parsing.end(), nested) != t_parsing.end()) {
            Fail(path, "template \"" + nested + "\" contains itself");
            return;
        }
        // The list includes the template being parsed now, so at most kMaxNestedTemplates can be
        // open at once.
        if (t_parsing.size() >= size_t(Template::kMaxNestedTemplates)) {
            Fail(path, "templates instantiate templates more than " + std::to_string(Template::kMaxNestedTemplates) + " deep");
            return;
        }
        // A nested file that fails in Parse logs its own problems there; the error added here
        // tells where it was used.
        node.instanceOf = Resources::Load<Template>(nested);
        if (!node.instanceOf) Fail(path, "no template \"" + nested + "\" (or it did not load)");
    }

    void ParseComponents(const Json& v, const std::string& path, Template::Node& node) {
        if (!v.is_array()) { Fail(path, "expected a list of components"); return; }
        for (size_t i = 0; i < v.size(); ++i) {
            std::string p = path + "/" + std::to_string(i);
            if (!v[i].is_object()) { Fail(p, "expected a component object"); continue; }
            const ComponentType* type = TypeNamed(v[i], p);
            if (!type) continue;
            // Keeps a copy of the entire entry, so field values are not checked in this pass. A
            // component is enabled unless the entry says otherwise.
            Template::ComponentSpec entry{type, v[i], true, p};
            if (v[i].contains("enabled")) Read(v[i]["enabled"], "enabled", p, entry.enabled);
            node.components.push_back(std::move(entry));
        }
    }

    // Unlike a component list, this checks only that the type is registered, so Transform may be
    // named here. An entry with a problem is reported and skipped, and the rest are still read.
    void ParseOverrides(const Json& v, const std::string& path, Template::Node& node) {
        if (!v.is_array()) { Fail(path, "expected a list of overrides"); return; }
        for (size_t i = 0; i < v.size(); ++i) {
            std::string p = path + "/" + std::to_string(i);
            const Json& o = v[i];
            if (!o.is_object()) { Fail(p, "expected an override object"); continue; }
            Template::Override entry;
            entry.jsonPath = p;
            if (o.contains("path") && !Read(o["path"], "path", p, entry.path)) continue;
            if (!o.contains("component") || !o["component"].is_string()) { Fail(p, "an override names its \"component\" type"); continue; }
            entry.type = ComponentRegistry::Find(o["component"].get<std::string>());
            if (!entry.type) { Fail(p + "/component", "unknown component type \"" + o["component"].get<std::string>() + "\""); continue; }
            // The component is named by "component"; a field called "type" is written inside "fields".
            if (o.contains("type")) { Fail(p + "/type", "unknown key \"type\" (the component is named by \"component\"; a field named \"type\" goes inside \"fields\")"); continue; }
            // The optional is filled only when the key is present, so an override that says
            // nothing about enabled differs from one that sets it to false.
            if (o.contains("enabled") && !Read(o["enabled"], "enabled", p, entry.enabled.emplace())) continue;
            entry.fields = o;
            node.overrides.push_back(std::move(entry));
        }
    }
};


} // namespace

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string resourcePath, std::string file) {
    std::optional<Json> json = ParseJsonFile(text, file);
    if (!json) return nullptr;
    auto result = std::make_shared<Template>();
    result->resourcePath = resourcePath;
    result->file = file;
    Parser parser{file, {}};
    // Pushed before the nodes are read, so that nested loads see this template as open, and popped
    // before the trial build. The two must stay paired, or a later load on this thread would be
    // refused as containing itself.
    t_parsing.push_back(resourcePath);
    parser.ParseNode(*json, "", result->root);
    t_parsing.pop_back();
    // Stops before the trial build, so the builder receives only a tree that parsed without
    // errors.
    if (!parser.errors.empty()) {
        Log::Error(JoinFileErrors(parser.errors));
        return nullptr;
    }

    // Build it once in a scratch scene: field values and references are checked here, once.
    Scene* previous = Scene::active();
    std::vector<std::string> errors;
    {
        Scene scratch;
        // Makes the caller's scene the active one again during the build, in case constructing
        // scratch changed it.
        Scene::SetActive(previous);
        TemplateBuilder::Build(*result, nullptr, scratch, errors, /*wake*/ false);
    }
    // Repeated once scratch has been destroyed, so that its end cannot leave a different active
    // scene behind.
    Scene::SetActive(previous);
    if (!errors.empty()) {
        Log::Error(JoinFileErrors(errors));
        return nullptr;
    }
    return result;
}

// The resource path identifies the template when looking for cycles, while the file name appears
// in error texts.
void Template::RegisterLoader() {
    Resources::RegisterLoader<Template>({".json"}, [](const ResourceFile& f) -> std::shared_ptr<const Template> {
        return Parse(f.ReadAll(), f.resourcePath, f.file.string());
    });
}

// An explicit scene wins over the parent's scene, and the active scene is used only when neither
// is given. With none of them the call logs an error and returns null.
GameObject* Instantiate(const Template& source, Transform* parent, Scene* scene) {
    Scene* target = scene ? scene : parent ? &parent->scene() : Scene::active();
    if (!target) {
        Log::Error("Instantiate(" + source.resourcePath + "): there is no scene to put it in");
        return nullptr;
    }
    std::vector<std::string> errors;
    GameObject* root = TemplateBuilder::Build(source, parent, *target, errors);
    // Errors are not fatal at this point: they are logged as one message and the root is returned
    // all the same.
    if (!errors.empty()) Log::Error(JoinFileErrors(errors));
    return root;
}

} // namespace engine
