/*
 * Builds object trees that belong to no world: objects are created with a null world, and
 * add_child links them to their parent directly, so no scene callbacks run.
 */
#include "engine/core/template.h"

#include <stdexcept>

namespace engine {

Template::Template(std::string root_name) : root_(new GameObject(nullptr, std::move(root_name))) {}

GameObject& Template::add_child(GameObject& parent, std::string name) {
    if (!parent.is_template()) throw std::logic_error("Template::add_child: parent is a scene object");
    auto child = std::unique_ptr<GameObject>(new GameObject(nullptr, std::move(name)));
    // Taken before the move empties child; the object keeps its heap address.
    GameObject& ref = *child;
    ref.parent_ = &parent;
    parent.children_.push_back(std::move(child));
    return ref;
}

}  // namespace engine
