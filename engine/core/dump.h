#pragma once
// Objects and components as JSON, for the automation layer's dumps and for debugging.
#include <nlohmann/json.hpp>

namespace engine {

class Component;
class GameObject;

// {"type":..,"enabled":..,"fields":{name: value}}
nlohmann::json dump_component(const Component& component);
// {"name","path","tag","layer","active","position","euler","scale","components":[...],"children":[names]}
nlohmann::json dump_object(const GameObject& object);

}  // namespace engine
