#pragma once
// Calls on components by their registered type name, for modules that must not
// depend on each other's headers (the mission controller asks the advertising
// manager of the front end, which builds on this module).
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {
class World;
}

namespace managers {

// Calls `method` on the first enabled component of the type registered as `type` on an active
// object; false when there is none (or it has no such method).
bool call(engine::World& world, std::string_view type, std::string_view method, const engine::Arg& arg = {});

}  // namespace managers
