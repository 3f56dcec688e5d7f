/*
 * Builds JSON from a component's reflected fields and from an object's getters. An object dump
 * holds full dumps of its components but only the names of its children, so it never descends the
 * tree.
 */
#include "engine/core/dump.h"

#include "engine/core/game_object.h"

namespace engine {

nlohmann::json dump_component(const Component& component) {
    const TypeInfo& type = component.type();
    nlohmann::json fields = nlohmann::json::object();
    // The const is cast away because reflection takes a mutable pointer.
    void* self = type.self(const_cast<Component*>(&component));
    for (const FieldInfo& f : type.fields) fields[f.name] = dump_value(*f.type, f.address(self));
    return {{"type", type.name}, {"enabled", component.enabled()}, {"fields", std::move(fields)}};
}

nlohmann::json dump_object(const GameObject& object) {
    const Transform& t = object.transform();
    // Position is the value set_parent uses to keep world placement, but scale is local, so under
    // a scaled parent the two are in different spaces.
    Vec3 p = t.position(), e = t.euler_angles(), s = t.local_scale();
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.components()) components.push_back(dump_component(*c));
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.children()) children.push_back(child->name());
    return {{"name", object.name()},
            {"path", object.path()},
            {"tag", object.tag()},
            {"layer", object.layer()},
            {"active", object.active_self()},
            {"active_in_hierarchy", object.active_in_hierarchy()},
            {"position", {p.x, p.y, p.z}},
            {"euler", {e.x, e.y, e.z}},
            {"scale", {s.x, s.y, s.z}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

}  // namespace engine
