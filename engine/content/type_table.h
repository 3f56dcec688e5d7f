#pragma once
// The component types by content name, copied from the registry on the main
// thread when a load starts, so the loading thread never reads the registry's
// maps while the main thread registers a type on first use.
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/registry.h"

namespace engine {

class TypeTable {
public:
    // Every type registered now. Main thread.
    static TypeTable snapshot();

    const TypeInfo* find(std::string_view name) const;
    // The content name of a class, or its C++ name when it is not registered.
    std::string name_of(const std::type_info& type) const;

private:
    std::unordered_map<std::string, const TypeInfo*, StringHash, std::equal_to<>> by_name_;
    std::unordered_map<std::type_index, const TypeInfo*> by_type_;
};

}  // namespace engine
