/*
 * Enters the agent, source and obstacle components in the shared registry, tying each class to its
 * string name.
 */
#include "engine/nav/nav_types.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_source.h"

namespace engine {

void register_navigation_types() {
    Registry::instance().add<NavAgent>("NavAgent");
    Registry::instance().add<NavSource>("NavSource");
    Registry::instance().add<NavObstacle>("NavObstacle");
}

}  // namespace engine
