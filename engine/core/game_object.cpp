/*
 * Keeps scene objects in an owning tree and carries messages through it. Activation, parent and
 * component changes are made on the object first and then reported to the world; an object without
 * a world is a template, which reports nothing and cannot be re-parented. The single, upward and
 * downward sends all end in one delivery routine that matches registered methods by name and
 * argument kind. Since a handler may destroy or move objects, the message walks hold weak handles
 * instead of iterating the live lists.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this),
      handle_(detail::HandleTable::instance().acquire(this)) {}

GameObject::~GameObject() {
    // Children and components go first so their handles die while ours still resolves.
    children_.clear();
    components_.clear();
    if (world_) world_->untag(*this);
    detail::HandleTable::instance().release(handle_);
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error(path() + ": layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    // Must come before tag_ changes: the object has to leave the list of its old tag while it
    // still carries that tag.
    if (world_) world_->untag(*this);
    tag_ = std::move(tag);
    if (world_) world_->tag(*this);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (world_) world_->hierarchy_changed(*this);
}

// Consumes one segment per pass and takes the first child of that name without backtracking: with
// two children "a", "a/b" fails if only the second has a "b". An empty path returns this object.
// The "[k]" suffixes written by path() are not parsed, just compared as part of the name.
GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == segment) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

size_t GameObject::sibling_index() const {
    const auto& siblings = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

std::vector<size_t> GameObject::scene_position() const {
    std::vector<size_t> path;
    // The walk runs from the object to its root, so the indices are reversed afterwards. The third
    // child of the second root gives {1, 2}, and a parent's {1} compares lower than that.
    for (const GameObject* at = this; at; at = at->parent_) path.push_back(at->sibling_index());
    std::reverse(path.begin(), path.end());
    return path;
}

bool GameObject::is_child_of(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

void GameObject::set_parent(GameObject* new_parent, bool keep_world_placement) {
    // Naming the current parent again changes nothing, not even the order among siblings.
    if (new_parent == parent_) return;
    // is_child_of starts at the parent and so is false for the object itself, hence the separate
    // test. A null parent passes, as a root cannot form a cycle.
    if (new_parent == this || (new_parent && new_parent->is_child_of(*this))) {
        log::error(path() + ": cannot become a child of its own descendant " + new_parent->path());
        return;
    }
    if (!world_ || (new_parent && new_parent->world_ != world_)) {
        log::error(path() + ": cannot move between a template and a scene");
        return;
    }
    // Read before relinking, while the old parent still determines the world placement.
    Vec3 position = transform_.position();
    Quat rotation = transform_.rotation();
    Vec3 scale = transform_.lossy_scale();

    auto& from = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is held here while the emptied slot is erased; the object then becomes the last of
    // its new siblings.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    auto& to = new_parent ? new_parent->children_ : world_->roots_;
    to.push_back(std::move(self));
    parent_ = new_parent;
    transform_.parent_changed();

    if (keep_world_placement) {
        transform_.set_position(position);
        transform_.set_rotation(rotation);
        Vec3 parent_scale = new_parent ? new_parent->transform_.lossy_scale() : Vec3(1);
        // Divides by the parent's size and reapplies its sign: world scale 6 under a parent scaled
        // -2 gives 6 / 2 * -1 = -3. The 1e-6 floor prevents division by zero.
        transform_.set_local_scale(scale / glm::max(glm::abs(parent_scale), Vec3(1e-6f)) * glm::sign(parent_scale));
    }
    world_->hierarchy_changed(*this);
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) {
        log::error(path() + ": component type " + type.name + " cannot be created");
        return nullptr;
    }
    std::unique_ptr<Component> component = type.create();
    Component* raw = component.get();
    attach(std::move(component), type);
    return raw;
}

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    // Owner and type are set before the world hears of the component, because its accessors
    // dereference both pointers.
    component->object_ = this;
    component->type_ = &type;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (world_) world_->component_added(ref);
}

Component* GameObject::get_component(const TypeInfo& type) const {
    for (const auto& c : components_) {
        // A component awaiting destruction is still in the list until the end of the frame, so it
        // is skipped here.
        if (!c->is_destroyed() && c->type().is_a(type)) return c.get();
    }
    return nullptr;
}

bool GameObject::deliver(std::string_view method, const Arg& arg) {
    if (!active_in_hierarchy_) return false;
    bool received = false;
    // Handles are collected first because a handler may add or destroy components; those added
    // meanwhile miss this message, and destroyed ones read as null.
    std::vector<Ref<Component>> targets;
    targets.reserve(components_.size());
    for (const auto& c : components_) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;
        const MethodInfo* m = c->type().find_method(method);
        // The argument kind must match exactly unless the method has no parameter. A mismatch is
        // passed over and does not count as received.
        if (!m || (m->param != ArgKind::None && m->param != kind_of(arg))) continue;
        received = true;
        world_->guarded(c, m->name, [&] { m->call(*c, arg); });
    }
    return received;
}

namespace {

void report_missing(const GameObject& o, std::string_view method, SendOptions options, bool received) {
    // The object is read only when nothing was received, that is, when no handler ran that could
    // have destroyed it.
    if (!received && options == SendOptions::RequireReceiver) {
        log::error(o.path() + ": message \"" + std::string(method) + "\" has no receiver");
    }
}

}  // namespace

bool GameObject::send_message(std::string_view method, const Arg& arg, SendOptions options) {
    bool received = deliver(method, arg);
    report_missing(*this, method, options, received);
    return received;
}

bool GameObject::send_message_upwards(std::string_view method, const Arg& arg, SendOptions options) {
    // Taken up front, since a handler may destroy this object before the error is logged.
    std::string origin = path();
    bool received = false;
    Ref<GameObject> current(this);
    while (GameObject* o = current.get()) {
        // The next step is fixed before delivery, so a handler that re-parents the object does not
        // divert the message. An inactive object receives nothing, but the walk continues to its
        // ancestors.
        Ref<GameObject> up(o->parent_);
        received |= o->deliver(method, arg);
        current = up;
    }
    if (!received && options == SendOptions::RequireReceiver) {
        log::error(origin + ": message \"" + std::string(method) + "\" has no receiver");
    }
    return received;
}

bool GameObject::broadcast(std::string_view method, const Arg& arg) {
    if (!active_in_hierarchy_) return false;
    Ref<GameObject> self(this);
    bool received = deliver(method, arg);
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (const auto& child : children_) kids.emplace_back(child.get());
    for (const Ref<GameObject>& kid : kids) {
        if (GameObject* k = kid.get()) received |= k->broadcast(method, arg);
    }
    return received;
}

bool GameObject::broadcast_message(std::string_view method, const Arg& arg, SendOptions options) {
    bool received = broadcast(method, arg);
    report_missing(*this, method, options, received);
    return received;
}

std::string GameObject::path() const {
    std::string segment = name_;
    if (world_ || parent_) {
        const auto& siblings = parent_ ? parent_->children_ : world_->roots();
        // Counts earlier siblings of the same name: among A, B, A the last becomes "A[1]" and the
        // first stays "A". A template's root has no sibling list and uses its bare name.
        size_t same = 0;
        for (const auto& s : siblings) {
            if (s.get() == this) break;
            if (s->name_ == name_) ++same;
        }
        if (same > 0) segment += "[" + std::to_string(same) + "]";
    }
    return parent_ ? parent_->path() + "/" + segment : segment;
}

}  // namespace engine
