#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldSchema.h"

namespace engine {

/// One declared field of a reflected type, erased over the owning type.
class FieldInfo {
public:
    /// Inclusive limits a number field (or each component of a vector field) must keep, so that
    /// a template cannot hand the physics a value it cannot simulate.
    struct Bounds {
        double min;
        double max;
    };

    explicit FieldInfo(std::string name) : name(std::move(name)) {}
    virtual ~FieldInfo() = default;
    const std::string name;
    std::optional<Bounds> bounds;
    /// `object` points at the declaring type.
    virtual bool Read(const Json& value, void* object, ReadContext& ctx) const = 0;
    virtual Json Write(const void* object) const = 0;
    virtual void Copy(const void* source, void* target, const CopyContext& ctx) const = 0;
    /// The JSON Schema of the values it reads, its plain type name in "title".
    virtual Json Schema() const = 0;
};

/// Whether `value` keeps `bounds`; an error naming the value and the range when not. Fields of
/// other types than numbers and vectors of numbers have no bounds to keep.
template <class V>
bool CheckBounds(const V& value, const FieldInfo::Bounds& bounds, ReadContext& ctx) {
    auto within = [&](double v, const char* component) {
        if (v >= bounds.min && v <= bounds.max) return true;
        ctx.Fail(std::string(component) + FormatBoundsValue(v) + " is outside the range " + FormatBoundsValue(bounds.min) + " to " +
                 FormatBoundsValue(bounds.max));
        return false;
    };
    if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) return within(double(value), "");
    else if constexpr (std::is_same_v<V, Vector3>)
        return within(value.x, "x ") && within(value.y, "y ") && within(value.z, "z ");
    else if constexpr (std::is_same_v<V, Vector2>) return within(value.x, "x ") && within(value.y, "y ");
    else return true;
}

template <class C, class V>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, V C::*member) : FieldInfo(std::move(name)), _member(member) {}
    bool Read(const Json& value, void* object, ReadContext& ctx) const override {
        V& field = static_cast<C*>(object)->*_member;
        if (!FieldCodec<V>::Read(value, field, ctx)) return false;
        return !bounds || CheckBounds(field, *bounds, ctx);
    }
    Json Write(const void* object) const override { return FieldCodec<V>::Write(static_cast<const C*>(object)->*_member); }
    void Copy(const void* source, void* target, const CopyContext& ctx) const override {
        CopyField(static_cast<const C*>(source)->*_member, static_cast<C*>(target)->*_member, ctx);
    }
    Json Schema() const override {
        Json schema = FieldSchemaOf<V>();
        if (bounds && schema.value("type", Json()) == "number") {
            schema["minimum"] = bounds->min;
            schema["maximum"] = bounds->max;
        }
        return schema;
    }

private:
    V C::*_member;
};

/// The declared fields of one type, in declaration order.
template <class T>
struct FieldList {
    std::vector<std::unique_ptr<FieldInfo>> fields;

    /// Declares a public field under `name`, as templates spell it.
    template <class V, class B>
        requires std::is_base_of_v<B, T>
    FieldList& Field(std::string name, V B::*member) {
        fields.push_back(std::make_unique<MemberField<T, V>>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    /// Limits the field declared last to `min`..`max`.
    FieldList& Range(double min, double max) {
        fields.back()->bounds = FieldInfo::Bounds{min, max};
        return *this;
    }
    const FieldInfo* Find(const std::string& name) const {
        for (auto& f : fields)
            if (f->name == name) return f.get();
        return nullptr;
    }
};

/// Reads every member of a JSON object into the declared fields; unknown members are errors.
bool ReadFields(const Json& object, void* target, const std::vector<std::unique_ptr<FieldInfo>>& fields, ReadContext& ctx,
                const std::string& typeName, std::initializer_list<const char*> reservedKeys = {});

/// Plain structs with `static void Reflect(engine::FieldList<T>&)` are read as JSON objects.
template <ReflectedStruct T>
struct FieldCodec<T> {
    static const FieldList<T>& List() {
        static const FieldList<T> list = [] {
            FieldList<T> l;
            T::Reflect(l);
            return l;
        }();
        return list;
    }
    static bool Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) { ctx.Fail("expected an object, got " + DescribeJson(j)); return false; }
        return ReadFields(j, &v, List().fields, ctx, TypeName<T>());
    }
    static Json Write(const T& v) {
        Json out = Json::object();
        for (auto& f : List().fields) out[f->name] = f->Write(&v);
        return out;
    }
    static void Copy(const T& src, T& dst, const CopyContext& ctx) {
        for (auto& f : List().fields) f->Copy(&src, &dst, ctx);
    }
};

/// A registered component type: how to make one, its callbacks, its fields and its base type.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  ///< empty for abstract types
    std::function<void*(Component*)> cast;               ///< Component* to the declaring type's pointer
    uint32_t callbacks = 0;
    int order = 0;
    bool isTransform = false;
    std::type_index baseType = typeid(void);
    std::vector<std::unique_ptr<FieldInfo>> fields;

    /// The registered base type, or null.
    const ComponentType* base() const;
    /// The field `name` of this type or of a base.
    const FieldInfo* FindField(const std::string& name, const ComponentType** owner = nullptr) const;
    /// Whether a component is of this type or derives from it.
    std::function<bool(const Component*)> isInstance;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : _type(type) {}
    /// Declares a field of this type (fields of bases are declared with the base: see Base).
    template <class V, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Field(std::string name, V B::*member) {
        _type.fields.push_back(std::make_unique<MemberField<T, V>>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    /// Limits the field declared last to `min`..`max` (a value outside is a template error).
    TypeBuilder& Range(double min, double max) {
        _type.fields.back()->bounds = FieldInfo::Bounds{min, max};
        return *this;
    }
    /// Inherits the fields of a registered base component type.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Base() {
        _type.baseType = typeid(B);
        return *this;
    }
    /// Makes `method` callable by name through Invoke.
    TypeBuilder& Method(std::string name, void (T::*method)());

private:
    ComponentType& _type;
};

/// Every component type that templates can name, by its class name.
class ComponentRegistry {
public:
    /// Registers T once; a second call returns the first registration.
    template <class T>
    static const ComponentType& Register(void (*reflect)(TypeBuilder<T>&)) {
        if (const ComponentType* known = Find(typeid(T))) return *known;
        auto type = std::make_unique<ComponentType>(ComponentType{TypeName<T>(), typeid(T), {}, {}, 0, 0, false, typeid(void), {}, {}});
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            type->create = [] { return std::unique_ptr<Component>(new T()); };
        type->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        type->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        type->callbacks = Component::CallbacksOf<T>();
        type->order = T::executionOrder;
        type->isTransform = std::is_base_of_v<Transform, T>;
        TypeBuilder<T> builder(*type);
        if (reflect) reflect(builder);
        return Add(std::move(type));
    }
    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);
    /// Every registered type, by name.
    static std::vector<const ComponentType*> All();
    /// Makes a component of a registered type, ready for GameObject::AddComponent.
    static Component* AddTo(GameObject& object, const ComponentType& type);

private:
    static const ComponentType& Add(std::unique_ptr<ComponentType> type);
};

#define ENGINE_REFLECT_CONCAT_(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT_(a, b)

/// Declares the fields and methods of a component type. Use once, in the type's .cpp, in the type's
/// namespace:
///
///     REFLECT_COMPONENT(PlayerHand) { type.Field("radius", &PlayerHand::radius); }
///
/// The type is known to templates once its module's Registration.cpp says REGISTER_COMPONENT(PlayerHand).
#define REFLECT_COMPONENT(T) void ReflectComponent([[maybe_unused]] ::engine::TypeBuilder<T>& type)

/// Registers a component type inside a module's registration function. The function must sit in the
/// namespace where the type's REFLECT_COMPONENT is written.
#define REGISTER_COMPONENT(T)                                                                                \
    do {                                                                                                     \
        void ReflectComponent(::engine::TypeBuilder<T>&);                                                    \
        ::engine::ComponentRegistry::Register<T>(&ReflectComponent);                                         \
    } while (false)

/// REFLECT_COMPONENT for a type that belongs to one program (a test or a benchmark): it registers
/// itself when the program starts.
#define REFLECT_LOCAL_COMPONENT(T)                                                                           \
    void ReflectComponent(::engine::TypeBuilder<T>& type);                                                   \
    [[maybe_unused]] static const ::engine::ComponentType& ENGINE_REFLECT_CONCAT(g_localComponent_, __LINE__) = \
        ::engine::ComponentRegistry::Register<T>(&ReflectComponent);                                         \
    void ReflectComponent([[maybe_unused]] ::engine::TypeBuilder<T>& type)

} // namespace engine

#include "engine/core/Scheduler.h"

namespace engine {
template <class T>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, void (T::*method)()) {
    Scheduler::RegisterMethod<T>(std::move(name), method);
    return *this;
}
} // namespace engine
