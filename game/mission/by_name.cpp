/*
 * Looks up the type and method in the registry before searching the world, so an unknown name
 * returns false without a search and nothing is called.
 */
#include "game/mission/by_name.h"

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace managers {

bool call(engine::World& world, std::string_view type_name, std::string_view method, const engine::Arg& arg) {
    const engine::TypeInfo* type = engine::Registry::instance().find(type_name);
    if (!type || !type->find_method(method)) return false;
    engine::Component* manager = world.find_object_of_type(*type);
    if (!manager) return false;
    manager->call(method, arg);
    return true;
}

}  // namespace managers
