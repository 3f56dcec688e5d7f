#pragma once
// The registry of component types: each class registers once its type name,
// its content fields and its methods callable by name (with no argument or one
// int, float, string or object argument). Delayed calls, messages, UI bindings
// and animation events all go through it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class Component;
class Routine;

// Per-frame callbacks a class overrides, so the runtime only dispatches those.
enum CallbackBits : uint32_t {
    kFixedUpdate = 1u << 0,
    kUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
};

struct MethodInfo {
    std::string name;
    ArgKind param = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    std::function<void*(Component*)> self;                // Component* -> the registered class, as void*
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MethodInfo, StringHash, std::equal_to<>> methods;
    uint32_t callbacks = 0;

    const FieldInfo* find_field(std::string_view field_name) const;
    const MethodInfo* find_method(std::string_view method_name) const {
        auto it = methods.find(method_name);
        return it == methods.end() ? nullptr : &it->second;
    }
    // Whether `other` is this type or one of its bases.
    bool is_a(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

class Registry {
public:
    static Registry& instance();

    // Registers T under `name` (once; later calls return the same entry) and runs T::reflect.
    template <class T>
    const TypeInfo& add(std::string name);
    // T's entry, registered under its unqualified class name if nobody registered it yet.
    template <class T>
    const TypeInfo& info();

    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

private:
    template <class T>
    TypeInfo& make(std::string name);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> by_type_;
    std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>> by_name_;
};

namespace detail {

template <class A>
struct ParamKind;
template <>
struct ParamKind<int32_t> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int32_t get(const Arg& a) { return std::get<int32_t>(a); }
};
template <>
struct ParamKind<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct ParamKind<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ParamKind<std::string_view> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string_view get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ParamKind<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* get(const Arg& a);
};
template <>
struct ParamKind<Ref<GameObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<GameObject> get(const Arg& a) { return std::get<Ref<GameObject>>(a); }
};

// A method returning a Routine, called by name, runs as a routine of its component.
void start_routine_of(Component& owner, Routine routine);

template <class T, class R, class... A>
void call_member(T& self, R (T::*fn)(A...), A... args) {
    if constexpr (std::is_same_v<R, Routine>) {
        start_routine_of(self, (self.*fn)(args...));
    } else {
        (self.*fn)(args...);
    }
}

template <class T>
concept Reflected = requires(TypeBuilder<T>& b) { T::reflect(b); };

template <class T, class Base>
uint32_t callback_bits() {
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), decltype(&Base::fixed_update)>) bits |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Base::update)>) bits |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::late_update), decltype(&Base::late_update)>) bits |= kLateUpdate;
    return bits;
}

std::string unqualified_name(const std::type_info& type);

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Inherits the fields and methods of base class B (registering B if needed).
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = Registry::instance().info<B>();
        info_.base = &b;
        for (const FieldInfo& f : b.fields) {
            info_.fields.push_back(FieldInfo{f.name, f.type, [addr = f.address](void* self) {
                                                 return addr(static_cast<B*>(static_cast<T*>(self)));
                                             }});
        }
        for (const auto& [name, m] : b.methods) info_.methods.emplace(name, m);
        return *this;
    }

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        std::erase_if(info_.fields, [&](const FieldInfo& f) { return f.name == name; });
        info_.fields.push_back(FieldInfo{std::move(name), &describe<F>(),
                                         [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
        return *this;
    }
    // Limits the values content may give the field declared last (a number field).
    TypeBuilder& range(double min, double max) {
        info_.fields.back().min = min;
        info_.fields.back().max = max;
        return *this;
    }

    template <class R>
    TypeBuilder& method(std::string name, R (T::*fn)()) {
        return add_method(std::move(name), ArgKind::None,
                          [fn](Component& c, const Arg&) { detail::call_member(static_cast<T&>(c), fn); });
    }

    template <class R, class A>
    TypeBuilder& method(std::string name, R (T::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        return add_method(std::move(name), detail::ParamKind<P>::kind, [fn](Component& c, const Arg& arg) {
            detail::call_member<T, R, A>(static_cast<T&>(c), fn, detail::ParamKind<P>::get(arg));
        });
    }

    // A method that takes whatever argument comes (none, int, float, string or object) and reads
    // it itself: for a receiver that answers one message sent with different argument types.
    TypeBuilder& method(std::string name, void (T::*fn)(const Arg&)) {
        return add_method(std::move(name), ArgKind::None,
                          [fn](Component& c, const Arg& arg) { (static_cast<T&>(c).*fn)(arg); });
    }

private:
    TypeBuilder& add_method(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
        MethodInfo m{name, kind, std::move(call)};
        info_.methods.insert_or_assign(std::move(name), std::move(m));
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo& Registry::make(std::string name) {
    auto key = std::type_index(typeid(T));
    auto it = by_type_.find(key);
    if (it != by_type_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    TypeInfo& ref = *info;
    ref.name = std::move(name);
    ref.type = key;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        ref.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    ref.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    ref.callbacks = detail::callback_bits<T, Component>();
    by_type_.emplace(key, std::move(info));
    by_name_[ref.name] = &ref;
    if constexpr (detail::Reflected<T>) {
        TypeBuilder<T> builder(ref);
        T::reflect(builder);
    }
    return ref;
}

template <class T>
const TypeInfo& Registry::add(std::string name) {
    auto it = by_type_.find(std::type_index(typeid(T)));
    if (it != by_type_.end()) {
        // Registered earlier under its default name: rename it.
        if (it->second->name != name) {
            by_name_.erase(it->second->name);
            it->second->name = name;
            by_name_[name] = it->second.get();
        }
        return *it->second;
    }
    return make<T>(std::move(name));
}

template <class T>
const TypeInfo& Registry::info() {
    auto it = by_type_.find(std::type_index(typeid(T)));
    if (it != by_type_.end()) return *it->second;
    return make<T>(detail::unqualified_name(typeid(T)));
}

}  // namespace engine
