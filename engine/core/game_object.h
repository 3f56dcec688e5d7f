#pragma once
// Scene objects: a tree of named, tagged, layered objects, each with a
// transform and components. Objects own their children; the world owns the roots.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace engine {

class World;

enum class SendOptions { RequireReceiver, DontRequireReceiver };

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Activation runs awake (the first time), on_enable and later start for the
    // subtree's components; deactivation runs on_disable and ends their routines.
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    GameObject& child(size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // A descendant by a path of names joined by '/', active or not; nullptr when absent.
    GameObject* find_child(std::string_view path) const;
    size_t sibling_index() const;
    // Sibling indices from the root down: comparing two of them gives scene order.
    std::vector<size_t> scene_position() const;
    bool is_child_of(const GameObject& ancestor) const;
    // Re-parents (nullptr: to the scene root). Keeps the world placement unless told not to.
    void set_parent(GameObject* new_parent, bool keep_world_placement = true);

    // Components.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component), Registry::instance().info<T>());
        return ref;
    }
    // A component by registered type (content). Returns nullptr for an abstract type.
    Component* add_component(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get_component() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->is_destroyed()) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->is_destroyed()) found.push_back(typed);
        }
        return found;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* own = get_component<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->get_component_in_children<T>(include_inactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> found;
        collect_in_children<T>(found, include_inactive);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* found = o->get_component<T>()) return found;
        }
        return nullptr;
    }
    Component* get_component(const TypeInfo& type) const;

    // Messages by method name. Delivered to every component of the (active)
    // object whose registered method of that name takes `arg`; a method
    // without a parameter takes any argument. Returns whether someone received it.
    bool send_message(std::string_view method, const Arg& arg = {},
                      SendOptions options = SendOptions::RequireReceiver);
    // This object, then each ancestor.
    bool send_message_upwards(std::string_view method, const Arg& arg = {},
                              SendOptions options = SendOptions::RequireReceiver);
    // This object and every active descendant.
    bool broadcast_message(std::string_view method, const Arg& arg = {},
                           SendOptions options = SendOptions::RequireReceiver);

    World& world() const { return *world_; }
    bool is_template() const { return world_ == nullptr; }
    bool is_destroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }
    detail::HandleId handle_id() const { return handle_; }

    // Names from the root joined by '/', with "[k]" for the k-th of same-named siblings when k > 0.
    std::string path() const;

private:
    friend class World;
    friend class Template;
    GameObject(World* world, std::string name);

    void attach(std::unique_ptr<Component> component, const TypeInfo& type);
    bool deliver(std::string_view method, const Arg& arg);
    bool broadcast(std::string_view method, const Arg& arg);
    template <class T>
    void collect_in_children(std::vector<T*>& found, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (T* c : get_components<T>()) found.push_back(c);
        for (const auto& child : children_) child->collect_in_children<T>(found, include_inactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    size_t tag_slot_ = 0;  // where the world's list of the tag holds it
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    detail::HandleId handle_;
};

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace engine
