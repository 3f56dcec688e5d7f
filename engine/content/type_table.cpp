/*
 * Copies the registry's type list into two maps, by content name and by C++ type, and answers
 * lookups from them. The maps hold the registry's TypeInfo pointers, so those objects must outlive
 * the table.
 */
#include "engine/content/type_table.h"

namespace engine {

TypeTable TypeTable::snapshot() {
    TypeTable table;
    for (const TypeInfo* info : Registry::instance().all()) {
        table.by_name_.emplace(info->name, info);
        table.by_type_.emplace(info->type, info);
    }
    return table;
}

const TypeInfo* TypeTable::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

std::string TypeTable::name_of(const std::type_info& type) const {
    auto it = by_type_.find(std::type_index(type));
    return it == by_type_.end() ? demangle(type.name()) : it->second->name;
}

}  // namespace engine
