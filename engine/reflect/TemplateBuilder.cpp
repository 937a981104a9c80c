/*
 * Turns a loaded template into live objects while the scene is suspended. BuildTemplate and
 * BuildNode call each other down the node tree and into nested templates, and ReadComponent fills
 * component fields from JSON. One ReadContext serves the whole build, so code that enters another
 * file or path puts the previous values back. References are bound last, and a build with errors
 * destroys its new root.
 */
#include "engine/reflect/TemplateBuilder.h"

#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

struct Builder {
    Scene& scene;
    ReadContext ctx;

    // Serves component entries and overrides alike. It calls itself for a nested "fields" object
    // with reserved off, so that "type" is looked up there as a field.
    void ReadComponent(const Json& fields, Component* component, const ComponentType& type, const std::string& jsonPath,
                       bool reserved = true) {
        std::string saved = ctx.jsonPath;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const std::string& key = it.key();
            if (key == "fields" && it.value().is_object()) {
                // Fields whose names clash with the keys of the component entry ("type") go here.
                ReadComponent(it.value(), component, type, jsonPath + "/fields", /*reserved*/ false);
                continue;
            }
            if (reserved && (key == "type" || key == "enabled" || key == "component" || key == "path")) continue;
            if (key.rfind("//", 0) == 0) continue;
            ctx.jsonPath = jsonPath + "/" + key;
            const ComponentType* owner = nullptr;
            const FieldInfo* field = type.FindField(key, &owner);
            if (!field) {
                ctx.Fail("unknown field \"" + key + "\" of " + type.name);
                continue;
            }
            // A base may declare the field, and the field casts the raw pointer straight to its
            // declaring type, so the pointer must come from owner's cast, not from type's.
            field->Read(it.value(), owner->cast(component), ctx);
        }
        ctx.jsonPath = saved;
    }

    GameObject* BuildTemplate(const Template& t, Transform* parent) {
        std::string savedFile = ctx.file;
        GameObject* savedRoot = ctx.refRoot;
        ctx.file = t.file;
        // BuildNode sets this to the nested root before reading components. Restoring it
        // afterwards makes later references in the outer file start at the outer root again.
        ctx.refRoot = nullptr;
        GameObject* root = BuildNode(t.root, parent, true);
        ctx.file = savedFile;
        ctx.refRoot = savedRoot;
        return root;
    }

    GameObject* BuildNode(const Template::Node& node, Transform* parent, bool isRoot) {
        GameObject* go;
        if (node.instanceOf) {
            go = BuildTemplate(*node.instanceOf, parent);
            // The nested template has already applied its own values, so only those written on
            // this node replace them: with just "position": [0, 0, 0] the instance keeps its
            // rotation and scale.
            if (node.hasName) go->name = node.name;
            if (node.hasPosition) go->transform().SetLocalPosition(node.position);
            if (node.hasRotation) go->transform().SetLocalRotation(node.rotation);
            if (node.hasScale) go->transform().SetLocalScale(node.scale);
        } else {
            go = &scene.CreateGameObject(node.name, parent);
            go->transform().SetLocalPositionAndRotation(node.position, node.rotation);
            go->transform().SetLocalScale(node.scale);
        }
        // The object, not its transform: a RectTransform among the components replaces the Transform.
        if (isRoot) ctx.refRoot = go;
        if (node.hasTag || !node.instanceOf) go->tag = node.tag;
        if (node.hasLayer || !node.instanceOf) go->layer = node.layer;

        for (const Template::ComponentSpec& entry : node.components) {
            Component* c = ComponentRegistry::AddTo(*go, *entry.type);
            if (!c) continue;
            if (!entry.enabled) c->SetEnabled(false);
            ReadComponent(entry.fields, c, *entry.type, entry.jsonPath);
        }
        for (const Template::Node& child : node.children) BuildNode(child, &go->transform(), false);
        // Comes after this node's own components and children, so an override path can reach those
        // too.
        for (const Template::Override& o : node.overrides) {
            std::string saved = ctx.jsonPath;
            ctx.jsonPath = o.jsonPath;
            Transform* target = o.path.empty() ? &go->transform() : go->transform().Find(o.path);
            Component* component = nullptr;
            // The first match wins, and a derived component matches its base type. Field lookup
            // still starts at the named type, so fields declared only by the derived type are
            // unknown here.
            if (target)
                for (auto& c : target->gameObject().components())
                    if (o.type->isInstance(c.get())) { component = c.get(); break; }
            if (!target) ctx.Fail("the override path \"" + o.path + "\" names no object of the instance");
            else if (!component) ctx.Fail("\"" + o.path + "\" has no " + o.type->name + " to override");
            else {
                ctx.overriding = true;
                ReadComponent(o.fields, component, *o.type, o.jsonPath);
                ctx.overriding = false;
                if (o.enabled) component->SetEnabled(*o.enabled);
            }
            ctx.jsonPath = saved;
        }
        if (node.hasActive || !node.instanceOf) go->SetActive(node.active);
        return go;
    }

    // Needs the finished tree: components are read before their node's children are built, so
    // {"ref": "Fuse"} on Bomb is met before Fuse exists.
    void ResolveReferences() {
        for (ReadContext::PendingRef& ref : ctx.refs) {
            Transform* target = ref.path.empty() || ref.path == "." ? &ref.root->transform() : ref.root->transform().Find(ref.path);
            if (!target) {
                ctx.errors.push_back(ref.file + ": " + ref.jsonPath + ": the reference \"" + ref.path + "\" names no object");
            } else if (!ref.assign(target->gameObject(), ref.componentType)) {
                std::string what = ref.componentType.empty() ? "component of the field's type" : ref.componentType;
                ctx.errors.push_back(ref.file + ": " + ref.jsonPath + ": \"" + ref.path + "\" has no " + what);
            }
        }
    }
};

} // namespace

GameObject* TemplateBuilder::Build(const Template& source, Transform* parent, Scene& scene, std::vector<std::string>& errors,
                                   bool wake) {
    Builder builder{scene, {}};
    scene.SuspendAwake();
    GameObject* root = builder.BuildTemplate(source, parent);
    builder.ResolveReferences();
    // Must come before ResumeAwake, so that a rejected tree is gone before anything is woken.
    if (!builder.ctx.ok()) {
        Object::DestroyImmediate(root);
        root = nullptr;
    }
    if (wake) scene.ResumeAwake();
    errors = std::move(builder.ctx.errors);
    return root;
}

} // namespace engine
