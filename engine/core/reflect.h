#pragma once
// Descriptions of the value types that components expose to content: enough
// to set a field from a file, copy it into a template instance, remap the
// references inside it and dump it as JSON. Fields of any registered
// component or record are reached by name through these descriptions.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

// Bit set of the 32 layers.
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

enum class ValueKind {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, LayerMask, Enum,
    ObjectRef, ComponentRef, Array, Record, Argument, Custom
};

struct TypeDesc;

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    // Address of the field inside an instance of the class that declared it.
    std::function<void*(void*)> address;
    // The values content may give a number field (int or float); unset, the
    // whole range of its type.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

struct TypeDesc {
    ValueKind kind = ValueKind::Int;
    std::string name;
    void (*copy)(void* dst, const void* src) = nullptr;

    // Enum: member names and values, and access to the value as an integer.
    std::vector<std::pair<std::string, int64_t>> members;
    int64_t (*get_enum)(const void*) = nullptr;
    void (*set_enum)(void*, int64_t) = nullptr;

    // Array (std::vector).
    const TypeDesc* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;

    // Record: a plain struct with named fields.
    std::vector<FieldInfo> fields;

    // References. get_ref gives the GameObject* or Component* held (or nullptr);
    // set_ref stores one and returns false when the target is of the wrong type.
    const std::type_info* ref_target = nullptr;
    void* (*get_ref)(const void*) = nullptr;
    bool (*set_ref)(void*, void*) = nullptr;

    // Custom kinds (assets): `custom_kind` names the asset kind for the loader,
    // set_custom stores a loaded asset (its content path and the shared object),
    // dump_custom shows one in a dump.
    std::string custom_kind;
    void (*set_custom)(void*, const std::string&, std::shared_ptr<const void>) = nullptr;
    nlohmann::json (*dump_custom)(const void*) = nullptr;

    const FieldInfo* find_field(std::string_view field_name) const;
};

class Component;
class GameObject;

// Arguments of methods called by name: none, int, float, string or an object.
using Arg = std::variant<std::monostate, int32_t, float, std::string, Ref<GameObject>>;
enum class ArgKind { None = 0, Int = 1, Float = 2, String = 3, Object = 4 };
inline ArgKind kind_of(const Arg& arg) { return static_cast<ArgKind>(arg.index()); }
const char* arg_kind_name(ArgKind kind);
std::string describe_arg(const Arg& arg);

template <class T>
const TypeDesc& describe();

// Records list their fields with this builder in a static `reflect` function.
template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(TypeDesc& desc) : desc_(desc) {}
    template <class F>
    RecordBuilder& field(std::string name, F T::*member) {
        desc_.fields.push_back(FieldInfo{std::move(name), &describe<F>(),
                                         [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
        return *this;
    }
    // Limits the values content may give the field declared last.
    RecordBuilder& range(double min, double max) {
        desc_.fields.back().min = min;
        desc_.fields.back().max = max;
        return *this;
    }

private:
    TypeDesc& desc_;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

// Enumerations name their members through an `enum_members(E)` function found by ADL.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enum_members(e) } -> std::convertible_to<std::vector<std::pair<std::string, int64_t>>>;
};

template <class T>
concept Record = std::is_class_v<T> && requires(RecordBuilder<T>& b) { T::reflect(b); };

template <class T>
concept CustomValue = requires { { T::describe_type() } -> std::same_as<TypeDesc>; };

template <class T>
void copy_value(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
TypeDesc make_desc() {
    TypeDesc d;
    if constexpr (CustomValue<T>) {
        d = T::describe_type();
    } else if constexpr (std::is_same_v<T, bool>) {
        d.kind = ValueKind::Bool, d.name = "bool";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        d.kind = ValueKind::Int, d.name = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = ValueKind::Float, d.name = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = ValueKind::String, d.name = "string";
    } else if constexpr (std::is_same_v<T, Vec2>) {
        d.kind = ValueKind::Vec2, d.name = "vec2";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        d.kind = ValueKind::Vec3, d.name = "vec3";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        d.kind = ValueKind::Vec4, d.name = "vec4";
    } else if constexpr (std::is_same_v<T, Quat>) {
        d.kind = ValueKind::Quat, d.name = "quat";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = ValueKind::Color, d.name = "color";
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        d.kind = ValueKind::LayerMask, d.name = "layer mask";
    } else if constexpr (std::is_same_v<T, Arg>) {
        // A constant argument of a bound call: none, int, float, string or an object reference.
        d.kind = ValueKind::Argument, d.name = "argument";
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = ValueKind::Enum;
        d.name = demangle(typeid(T).name());
        if constexpr (NamedEnum<T>) d.members = enum_members(T{});
        d.get_enum = [](const void* v) { return static_cast<int64_t>(*static_cast<const T*>(v)); };
        d.set_enum = [](void* v, int64_t x) { *static_cast<T*>(v) = static_cast<T>(x); };
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        d.kind = std::is_base_of_v<GameObject, Target> ? ValueKind::ObjectRef : ValueKind::ComponentRef;
        d.name = "reference to " + demangle(typeid(Target).name());
        d.ref_target = &typeid(Target);
        d.get_ref = [](const void* v) -> void* {
            return static_cast<detail::HandleBase<Target>*>(static_cast<const T*>(v)->get());
        };
        d.set_ref = [](void* v, void* target) {
            auto* base = static_cast<detail::HandleBase<Target>*>(target);
            Target* typed = nullptr;
            if (base) {
                if constexpr (std::is_same_v<Target, detail::HandleBase<Target>>) {
                    typed = base;
                } else {
                    typed = dynamic_cast<Target*>(base);
                    if (!typed) return false;
                }
            }
            *static_cast<T*>(v) = Ref<Target>(typed);
            return true;
        };
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        d.kind = ValueKind::Array;
        d.element = &describe<Element>();
        d.name = "array of " + d.element->name;
        d.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        d.resize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
        d.at = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (Record<T>) {
        d.kind = ValueKind::Record;
        d.name = demangle(typeid(T).name());
        RecordBuilder<T> builder(d);
        T::reflect(builder);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a content field");
    }
    d.copy = &copy_value<T>;
    return d;
}

}  // namespace detail

template <class T>
const TypeDesc& describe() {
    static const TypeDesc desc = detail::make_desc<T>();
    return desc;
}

// Every reference held anywhere inside a value (through arrays and records).
// `visit` gets the reference's description and its address.
void for_each_ref(const TypeDesc& type, void* value, const std::function<void(const TypeDesc&, void*)>& visit);

// The value as JSON, references as object paths.
nlohmann::json dump_value(const TypeDesc& type, const void* value);


}  // namespace engine
