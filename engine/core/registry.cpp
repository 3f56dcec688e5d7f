/*
 * Looks up component types at run time through one process-wide Registry, which owns its entries
 * by C++ type and also points to them by name. Entries are allocated separately, so pointers to
 * them survive growth of either map.
 */
#include "engine/core/registry.h"

#include "engine/core/game_object.h"

namespace engine {

const FieldInfo* TypeInfo::find_field(std::string_view field_name) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // Comparing addresses is enough because the registry keeps one entry per class; a type
        // also counts as its own base.
        if (t == &other) return true;
    }
    return false;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> types;
    // The map is unordered, so callers must not rely on the order of the result.
    for (const auto& [key, info] : by_type_) types.push_back(info.get());
    return types;
}

namespace detail {

GameObject* ParamKind<GameObject*>::get(const Arg& a) { return std::get<Ref<GameObject>>(a).get(); }

std::string unqualified_name(const std::type_info& type) {
    std::string name = demangle(type.name());
    // Strip namespaces, but not the ones inside template arguments.
    size_t depth = 0, cut = 0;
    // For "engine::Box<a::B>" cut ends at 8, giving "Box<a::B>": the inner "::" is met at depth 1
    // and ignored.
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

}  // namespace detail
}  // namespace engine
