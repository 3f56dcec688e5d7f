/*
 * Owns the object trees and drives them through frames. Changes to the tree first settle the
 * active flags, then sync_component compares each component with its object and runs the callbacks
 * that are owed; a batch delays that second half until the tree is complete. step() runs the frame
 * in a fixed order over lists of live components, due calls and waiting routines. Callbacks may
 * change the tree at nearly any point, so the code walks snapshots or handles, blanks list entries
 * instead of erasing them, and puts off most freeing to the destroy stage near the end of the
 * frame.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {
// Clocks are sums of float steps; without some slack a wait of exactly N
// frames' worth of time could end one frame late.
constexpr double kClockSlack = 1e-6;
}  // namespace

// A call waiting in the delayed_ heap. The target is a handle, so a component that goes away
// before `due` turns the call into a no-op.
struct World::DelayedCall {
    double due;
    uint64_t sequence;
    Ref<Component> target;
    const MethodInfo* method;
    Arg arg;
};

// A destroy with a delay. One of the two handles is set and the other stays empty, depending on
// which destroy() overload queued it.
struct World::PendingDestroy {
    double due;
    Ref<GameObject> object;
    Ref<Component> component;
};

namespace {
// Heap order for delayed calls. The standard heap keeps its largest element in front, so comparing
// by "later" puts the earliest call there. Equal times fall back to the sequence: of two calls due
// at 2.0 with sequences 5 and 7, 5 runs first.
bool later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}
}  // namespace

// Defined below the two structs because constructing the members that hold them needs their full
// types.
World::World() = default;

World::~World() {
    shutting_down_ = true;
    // Callbacks run for the trees while all objects still exist. Coroutine frames go next, before
    // the objects their code may refer to.
    for (auto& root : roots_) shutdown_subtree(*root);
    for (auto& state : routines_) {
        if (state->handle) state->handle.destroy();
    }
    routines_.clear();
    roots_.clear();
    hooks_.clear();
    // The order list is then emptied from its back one element at a time, which fixes the order in
    // which its elements go; clear() would not promise one.
    extensions_.clear();
    while (!extension_order_.empty()) extension_order_.pop_back();
}

// ---------------------------------------------------------------- objects

GameObject& World::create_object(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject& ref = *object;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    // Runs only after the object is linked in, because the active flag is derived from the parent
    // and callbacks may look at the tree.
    hierarchy_changed(ref);
    return ref;
}

// Without a delay the object is only marked and queued; it keeps its place in the tree until
// flush_destroys(). A second call finds the mark and does nothing. With a delay it is not marked
// until the time comes.
void World::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        timed_destroys_.push_back({time_.time + delay, Ref<GameObject>(&object), {}});
        return;
    }
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroy_objects_.emplace_back(&object);
}

void World::destroy(Component& component, float delay) {
    if (delay > 0) {
        timed_destroys_.push_back({time_.time + delay, {}, Ref<Component>(&component)});
        return;
    }
    if (component.destroyed_) return;
    component.destroyed_ = true;
    destroy_components_.emplace_back(&component);
}

namespace {

using CloneMap = std::unordered_map<const void*, void*>;

// Builds the copy's objects and components, parents before children, without copying component
// fields. `map` records original to copy for both kinds, and `components` lists the pairs, so that
// instantiate() can fill in fields once every possible reference target exists.
GameObject& clone_tree(World& world, const GameObject& source, GameObject* parent, CloneMap& map,
                       std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject& copy = world.create_object(source.name(), parent);
    map[&source] = &copy;
    copy.set_tag(source.tag());
    copy.set_layer(source.layer());
    copy.set_active(source.active_self());
    copy.transform().set_local_position(source.transform().local_position());
    copy.transform().set_local_rotation(source.transform().local_rotation());
    copy.transform().set_local_scale(source.transform().local_scale());
    for (const auto& original : source.components()) {
        const TypeInfo& type = original->type();
        Component* c = copy.add_component(type);
        // With no copy there is no map entry, so copied references to this component keep pointing
        // at the original.
        if (!c) continue;
        map[original.get()] = c;
        components.emplace_back(original.get(), c);
    }
    for (const auto& child : source.children()) clone_tree(world, *child, &copy, map, components);
    return copy;
}

}  // namespace

GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
    // The batch holds back awake and on_enable until fields and references are in place; otherwise
    // they would see default values.
    begin_batch();
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    GameObject& copy = clone_tree(*this, original, parent, map, components);
    for (auto [source, target] : components) {
        const TypeInfo& type = source->type();
        void* from = type.self(const_cast<Component*>(source));
        void* to = type.self(target);
        // The plain copy leaves references aimed at the original tree; the loop below redirects
        // them. A reference to something outside that tree has no map entry and stays shared with
        // the original.
        for (const FieldInfo& field : type.fields) field.type->copy(field.address(to), field.address(from));
        // Written directly, without any callback: end_batch() reads the flag when it syncs the
        // copy.
        target->enabled_ = source->enabled_;
        // References into the original tree now point at the matching part of the copy.
        for (const FieldInfo& field : type.fields) {
            for_each_ref(*field.type, field.address(to), [&](const TypeDesc& desc, void* ref) {
                void* held = desc.get_ref(ref);
                if (!held) return;
                auto it = map.find(held);
                if (it != map.end()) desc.set_ref(ref, it->second);
            });
        }
    }
    end_batch();
    return copy;
}

GameObject& World::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    // This outer batch raises the depth to 2 inside the other overload, so its end_batch() does
    // not sync yet and awake already sees the final position and rotation.
    begin_batch();
    GameObject& copy = instantiate(original, parent);
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    end_batch();
    return copy;
}

void World::begin_batch() { ++batch_depth_; }

void World::end_batch() {
    // Only the outermost end does the work, and an unmatched end is ignored.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    while (!batch_pending_.empty()) {
        // The list is moved out first, since callbacks can queue more objects or run batches of
        // their own; the outer loop picks up what is added. An object may be queued several times,
        // which does no harm because syncing one that is already in line changes nothing.
        auto pending = std::move(batch_pending_);
        batch_pending_.clear();
        for (const Ref<GameObject>& ref : pending) {
            if (GameObject* o = ref.get()) sync_subtree(*o);
        }
    }
}

// ---------------------------------------------------------------- finding

void World::visit_active(const std::function<void(GameObject&)>& visit) const {
    // Depth first, parent before children. An inactive object ends the walk on that branch, as
    // nothing below it can be active.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.active_in_hierarchy_) return;
        visit(o);
        for (const auto& child : o.children_) walk(*child);
    };
    for (const auto& root : roots_) walk(*root);
}

// Returns the first active match in depth-first order; `true` from the inner walk unwinds the
// whole recursion at once.
GameObject* World::find(std::string_view name) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.active_in_hierarchy_) return false;
        if (o.name_ == name) {
            found = &o;
            return true;
        }
        for (const auto& child : o.children_) {
            if (walk(*child)) return true;
        }
        return false;
    };
    for (const auto& root : roots_) {
        if (walk(*root)) break;
    }
    return found;
}

// Follows names from the roots, one level per segment, and includes inactive objects, unlike
// find(). "Slot[2]" means the third object named Slot on that level; without an index the first is
// taken. An empty path gives null.
GameObject* World::find_path(std::string_view path) const {
    const std::vector<std::unique_ptr<GameObject>>* level = &roots_;
    GameObject* current = nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        size_t wanted = 0;
        if (!segment.empty() && segment.back() == ']') {
            size_t open = segment.rfind('[');
            if (open == std::string_view::npos) return nullptr;
            // For "Slot[2]" the size is 7 and `open` is 4, so one character, "2", is taken. Empty
            // or non-digit brackets fail the lookup, which means a name that really ends in ']'
            // cannot be found literally.
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return nullptr;
            wanted = std::stoul(std::string(digits));
            segment = segment.substr(0, open);
        }
        current = nullptr;
        size_t seen = 0;
        for (const auto& o : *level) {
            // `seen` advances only on a name match, because && skips the increment otherwise.
            if (o->name_ == segment && seen++ == wanted) {
                current = o.get();
                break;
            }
        }
        if (!current) return nullptr;
        level = &current->children_;
    }
    return current;
}

namespace {
// Objects with this tag are left out of the index, so the tag lookups walk the tree for it.
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

// Appends the object to its tag's list and remembers the slot, so untag() can find the entry
// without a search.
void World::tag(GameObject& object) {
    if (object.tag_ == kUntagged) return;
    auto it = tagged_.find(std::string_view(object.tag_));
    if (it == tagged_.end()) it = tagged_.emplace(object.tag_, TagList{}).first;
    object.tag_slot_ = it->second.objects.size();
    it->second.objects.push_back(&object);
}

// Looks the list up by the object's current tag, so it has to run before tag_ changes. The entry
// is blanked, and the list is packed once at least half of it is holes. With 5 entries, removals
// one and two leave holes (2 and 4 are below 5); the third gives 6, and the two survivors move to
// slots 0 and 1 in their old order.
void World::untag(GameObject& object) {
    if (object.tag_ == kUntagged) return;
    auto it = tagged_.find(std::string_view(object.tag_));
    if (it == tagged_.end()) return;
    TagList& list = it->second;
    list.objects[object.tag_slot_] = nullptr;
    if (++list.holes * 2 < list.objects.size()) return;
    size_t kept = 0;
    for (GameObject* o : list.objects) {
        if (!o) continue;
        o->tag_slot_ = kept;
        list.objects[kept++] = o;
    }
    list.objects.resize(kept);
    list.holes = 0;
}

// The index also holds inactive objects, so activity is checked here. Among active ones the
// earliest in the list wins, which is tagging order, not tree order.
GameObject* World::find_with_tag(std::string_view tag) const {
    if (tag == kUntagged) {
        GameObject* found = nullptr;
        // The visitor cannot stop the walk, so later matches are passed over by testing `found`.
        visit_active([&](GameObject& o) {
            if (!found && o.tag_ == tag) found = &o;
        });
        return found;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (GameObject* o : it->second.objects) {
        if (o && o->active_in_hierarchy_) return o;
    }
    return nullptr;
}

std::vector<GameObject*> World::find_objects_with_tag(std::string_view tag) const {
    std::vector<GameObject*> found;
    if (tag == kUntagged) {
        visit_active([&](GameObject& o) {
            if (o.tag_ == tag) found.push_back(&o);
        });
        return found;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return found;
    for (GameObject* o : it->second.objects) {
        if (o && o->active_in_hierarchy_) found.push_back(o);
    }
    return found;
}

Component* World::find_object_of_type(const TypeInfo& type) const {
    Component* found = nullptr;
    visit_active([&](GameObject& o) {
        if (found) return;
        for (const auto& c : o.components_) {
            // Skips components that are disabled or already marked for destruction, even though
            // the latter still exist until the flush.
            if (c->enabled_ && !c->destroyed_ && c->type().is_a(type)) {
                found = c.get();
                return;
            }
        }
    });
    return found;
}

// ---------------------------------------------------------------- scenes

void World::mark_persistent(GameObject& object) {
    // The flag goes on the topmost ancestor, because unload_scene() looks only at roots. Keeping
    // one object therefore keeps its whole tree.
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

void World::unload_scene() {
    // Handles instead of pointers, since one root's callbacks may free another.
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : roots_) {
        if (!root->persistent_) doomed.emplace_back(root.get());
    }
    // Callbacks first, for every root; then one pass over the roots frees them all.
    for (const Ref<GameObject>& ref : doomed) {
        if (GameObject* o = ref.get()) {
            o->destroyed_ = true;
            shutdown_subtree(*o);
        }
    }
    // The roots are moved aside before any is freed, so destructors run when roots_ is already
    // whole again.
    std::vector<std::unique_ptr<GameObject>> freed;
    std::erase_if(roots_, [&](std::unique_ptr<GameObject>& root) {
        if (root->persistent_) return false;
        freed.push_back(std::move(root));
        return true;
    });
    freed.clear();
    // Carries out destroys that were still queued, including those for objects in persistent
    // trees.
    flush_destroys();
    time_.level_load_time = time_.time;
}

void World::destroy_immediately(GameObject& object) { destroy_now(object); }

// ---------------------------------------------------------------- time

void World::set_time_scale(float scale) { time_.time_scale = std::max(0.0f, scale); }

Prefs& World::prefs() const {
    if (!prefs_) throw EmptyHandleError("no preferences store is open");
    return *prefs_;
}

// The order of one frame. Everything a frame does happens here, in this order.
void World::step(float frame_seconds) {
    // Adds the time since the last lap to a part of the frame's profile.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lap_start = profiling_ ? Clock::now() : Clock::time_point{};
    if (profiling_) profile_ = FrameProfile{};
    // Adds instead of assigning because the fixed-step parts are timed several times in one frame.
    auto lap = [&](FrameProfile::Part part) {
        if (!profiling_) return;
        const Clock::time_point now = Clock::now();
        profile_.ms[part] += std::chrono::duration<double, std::milli>(now - lap_start).count();
        lap_start = now;
    };
    // 1. Clocks. The scaled step is capped so one long frame cannot run away.
    ++time_.frame_count;
    time_.unscaled_delta_time = frame_seconds;
    time_.unscaled_time += frame_seconds;
    // The cap applies before the scale: a 0.5 s frame at scale 2 gives 1/3 * 2, about 0.67 s,
    // while unscaled time advances the full 0.5 s.
    time_.delta_time = std::min(frame_seconds, time_.maximum_delta_time) * time_.time_scale;
    time_.time += time_.delta_time;

    // 2. Input and UI events; then start() for what became enabled since the last frame.
    run_hooks(Phase::Input);
    flush_starts();
    lap(FrameProfile::Input);

    // 3. Fixed steps due on the scaled clock: fixed_update, then the physics step
    //    with its trigger and contact callbacks. Capped per frame; the rest is dropped.
    fixed_accumulator_ += time_.delta_time;
    int steps = 0;
    const float frame_delta = time_.delta_time;
    // Time short of a full step carries over: with steps of 0.02, a 0.05 s frame runs two and
    // keeps 0.01. A step size of zero or less turns fixed steps off.
    while (time_.fixed_delta_time > 0 && fixed_accumulator_ + kClockSlack >= time_.fixed_delta_time) {
        // Reached only when one more step is due than allowed. At the default settings a capped
        // frame of 1/3 s has 16 steps due; 8 run and the remaining 0.17 s or so is discarded.
        if (steps == time_.max_fixed_steps) {
            fixed_accumulator_ = 0;
            break;
        }
        ++steps;
        fixed_accumulator_ -= time_.fixed_delta_time;
        time_.fixed_time += time_.fixed_delta_time;
        time_.in_fixed_step = true;
        // Code reading delta_time in fixed_update or a physics hook sees the step length; the
        // frame's value is put back before anything else runs.
        time_.delta_time = time_.fixed_delta_time;
        dispatch<&Component::fixed_update>(kFixedList, "fixed_update");
        lap(FrameProfile::FixedUpdate);
        run_hooks(Phase::Physics);
        time_.in_fixed_step = false;
        time_.delta_time = frame_delta;
        lap(FrameProfile::Physics);
        // Lets components that went live during this step take part in the next one.
        flush_starts();
        lap(FrameProfile::FixedUpdate);
    }
    lap(FrameProfile::FixedUpdate);

    // 4. update.
    flush_starts();
    dispatch<&Component::update>(kUpdateList, "update");
    lap(FrameProfile::Update);

    // 5. Delayed calls that are due, then 6. routines that are due.
    run_delayed_calls();
    run_routines();
    lap(FrameProfile::Routines);

    // 7. Animation and its events.
    run_hooks(Phase::Animation);
    lap(FrameProfile::Animation);

    // 8. late_update.
    dispatch<&Component::late_update>(kLateList, "late_update");
    lap(FrameProfile::LateUpdate);

    // 9. Destruction of what was destroyed this frame (or is due now).
    run_timed_destroys();
    flush_destroys();
    collect_finished_routines();
    compact_lists();
    lap(FrameProfile::Destroy);

    // 10. Render.
    run_hooks(Phase::Render);
    lap(FrameProfile::Render);
}

// The names are indexed by Part, so their order must follow the enum. A value out of range gives
// "?".
const char* FrameProfile::name(Part part) {
    static const char* const names[kParts] = {"input",     "fixed_update", "physics",     "update", "routines",
                                              "animation", "late_update",  "destroy", "render"};
    return part >= 0 && part < kParts ? names[part] : "?";
}

double FrameProfile::total() const {
    double sum = 0;
    for (double m : ms) sum += m;
    return sum;
}

int World::add_hook(Phase phase, PhaseHook hook) {
    int id = next_hook_id_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void World::remove_hook(int id) {
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

// Runs copies of the matching hooks in the order they were added. A hook may thus add or remove
// hooks freely: an added one waits for the phase's next run, and one removed during the pass still
// runs in it.
void World::run_hooks(Phase phase) {
    std::vector<PhaseHook> due;
    for (const HookEntry& h : hooks_) {
        if (h.phase == phase) due.push_back(h.hook);
    }
    for (const PhaseHook& hook : due) {
        try {
            hook();
        } catch (const std::exception& e) {
            log::error(std::string("frame hook failed: ") + e.what());
        }
    }
}

// Accepts a null component, which dispatch() can pass when the failing callback blanked its own
// list entry.
void World::report_error(Component* component, std::string_view callback, std::string_view what) {
    std::string where = component && component->object_
                            ? component->object_->path() + " (" + component->type().name + ")"
                            : std::string("(no component)");
    log::error(where + " " + std::string(callback) + ": " + std::string(what));
}

// ---------------------------------------------------------------- activation

void World::component_added(Component& c) {
    GameObject& o = *c.object_;
    if (!o.active_in_hierarchy_) return;
    if (batch_depth_ > 0) {
        batch_pending_.emplace_back(&o);
        return;
    }
    sync_component(c);
}

// Flags are updated at once even inside a batch, and only the callbacks wait. A root counts as
// having an active parent.
void World::hierarchy_changed(GameObject& object) {
    bool parent_active = object.parent_ ? object.parent_->active_in_hierarchy_ : true;
    refresh_flags(object, parent_active);
    if (batch_depth_ > 0) {
        batch_pending_.emplace_back(&object);
        return;
    }
    sync_subtree(object);
}

// Runs no callbacks, so the whole subtree's flags agree before the first callback can read them.
void World::refresh_flags(GameObject& object, bool parent_active) {
    object.active_in_hierarchy_ = parent_active && object.active_self_;
    for (auto& child : object.children_) refresh_flags(*child, object.active_in_hierarchy_);
}

// Brings every component of the subtree in line with its object's state.
// Callbacks may change the tree under us, so we walk snapshots of handles.
void World::sync_subtree(GameObject& object) {
    Ref<GameObject> self(&object);
    std::vector<Ref<Component>> components;
    components.reserve(object.components_.size());
    for (const auto& c : object.components_) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        // A callback may have freed the object itself, and its members must not be touched after
        // that.
        if (!self) return;
        if (Component* c = ref.get()) sync_component(*c);
    }
    if (!self) return;
    std::vector<Ref<GameObject>> children;
    children.reserve(object.children_.size());
    for (const auto& child : object.children_) children.emplace_back(child.get());
    for (const Ref<GameObject>& ref : children) {
        GameObject* child = ref.get();
        // A child moved elsewhere by an earlier callback is no longer this walk's concern.
        if (child && child->parent_ == &object) sync_subtree(*child);
    }
}

// Compares wanted and actual state, so repeated calls are harmless. awake() runs once, on first
// activation, even for a disabled component. Disabling a component leaves its routines going; an
// inactive object stops them.
void World::sync_component(Component& c) {
    GameObject& o = *c.object_;
    if (o.active_in_hierarchy_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            Ref<Component> alive(&c);
            guarded(&c, "awake", [&] { c.awake(); });
            // awake() may have destroyed the component or deactivated its object, in which case it
            // must not go live.
            if (!alive || !o.active_in_hierarchy_) return;
        }
        if (c.enabled_ && !c.live_) make_live(c);
        else if (!c.enabled_ && c.live_) make_dormant(c, false);
    } else {
        if (c.live_) make_dormant(c, false);
        stop_routines(c);
    }
}

void World::make_live(Component& c) {
    // Set before on_enable(), so a sync triggered from inside that callback does not enable the
    // component a second time.
    c.live_ = true;
    const uint32_t bits = c.type().callbacks;
    // Positions here match the list numbers dispatch() uses. Only types that declare a callback
    // get an entry, which keeps the per-frame passes short.
    const uint32_t masks[3] = {kFixedUpdate, kUpdate, kLateUpdate};
    for (int list = 0; list < 3; ++list) {
        if (bits & masks[list]) {
            c.slots_[list] = static_cast<int32_t>(lists_[list].size());
            lists_[list].push_back(&c);
        }
    }
    if (!c.started_ && !c.start_pending_) {
        // The flag prevents a second queue entry when a component is switched off and on before
        // its start() has run.
        c.start_pending_ = true;
        pending_starts_.emplace_back(&c);
    }
    guarded(&c, "on_enable", [&] { c.on_enable(); });
}

void World::make_dormant(Component& c, bool stop) {
    c.live_ = false;
    for (int list = 0; list < 3; ++list) {
        if (c.slots_[list] >= 0) {
            // Blanked rather than erased, because a dispatch pass may be walking this list by
            // index; compact_lists() closes the gaps later.
            lists_[list][c.slots_[list]] = nullptr;
            c.slots_[list] = -1;
            lists_dirty_ = true;
        }
    }
    guarded(&c, "on_disable", [&] { c.on_disable(); });
    if (stop) stop_routines(c);
}

// start() can create components that need starting too, so it repeats until the queue stays empty.
// Clearing start_pending_ before the live check lets a skipped component queue again when it is
// next enabled.
void World::flush_starts() {
    while (!pending_starts_.empty()) {
        auto pending = std::move(pending_starts_);
        pending_starts_.clear();
        for (const Ref<Component>& ref : pending) {
            Component* c = ref.get();
            if (!c) continue;
            c->start_pending_ = false;
            // Disabled again before it started: it starts when next enabled.
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            guarded(c, "start", [&] { c->start(); });
        }
    }
}

template <void (Component::*Callback)()>
void World::dispatch(List list, std::string_view name) {
    std::vector<Component*>& entries = lists_[list];
    // Components added during the pass wait for the next frame (they have not started yet).
    const size_t count = entries.size();
    size_t i = 0;
    // The try sits outside the hot loop; after a throw the pass goes on with the next component.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                Component* c = entries[i];
                // The started_ test keeps an update from reaching a component before its start().
                // Null entries are components that went dormant.
                if (c && c->started_) (c->*Callback)();
            }
        } catch (const std::exception& e) {
            report_error(entries[i], name, e.what());
            ++i;
        }
    }
}

// Closes the gaps in order and rewrites each slot to match. It belongs outside any dispatch pass,
// whose index and count would otherwise point at the wrong entries.
void World::compact_lists() {
    if (!lists_dirty_) return;
    lists_dirty_ = false;
    for (int list = 0; list < 3; ++list) {
        auto& entries = lists_[list];
        size_t out = 0;
        for (Component* c : entries) {
            if (!c) continue;
            c->slots_[list] = static_cast<int32_t>(out);
            entries[out++] = c;
        }
        entries.resize(out);
    }
}

// ---------------------------------------------------------------- delayed calls

void World::schedule_call(Component& target, const MethodInfo& method, float delay, const Arg& arg) {
    delayed_.push_back({time_.time + std::max(0.0f, delay), call_sequence_++, Ref<Component>(&target), &method, arg});
    std::push_heap(delayed_.begin(), delayed_.end(), [](const auto& a, const auto& b) { return later(a, b); });
}

// An empty name matches every call of the target. Erasing from the middle breaks the heap order,
// hence the rebuild.
void World::cancel_calls(Component& target, std::string_view method) {
    Ref<Component> ref(&target);
    std::erase_if(delayed_, [&](const DelayedCall& call) {
        return call.target == ref && (method.empty() || call.method->name == method);
    });
    std::make_heap(delayed_.begin(), delayed_.end(), [](const auto& a, const auto& b) { return later(a, b); });
}

bool World::has_calls(const Component& target, std::string_view method) const {
    Ref<Component> ref(const_cast<Component*>(&target));
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& call) {
        return call.target == ref && (method.empty() || call.method->name == method);
    });
}

void World::run_delayed_calls() {
    auto order = [](const auto& a, const auto& b) { return later(a, b); };
    // Calls scheduled while this pass runs wait for the next frame.
    const uint64_t limit = call_sequence_;
    while (!delayed_.empty() && delayed_.front().due <= time_.time + kClockSlack && delayed_.front().sequence < limit) {
        std::pop_heap(delayed_.begin(), delayed_.end(), order);
        // Taken out of the heap before it runs, since the method may schedule or cancel calls and
        // so rearrange delayed_.
        DelayedCall call = std::move(delayed_.back());
        delayed_.pop_back();
        Component* target = call.target.get();
        if (!target) continue;  // destroyed: its calls end with it
        guarded(target, call.method->name, [&] { call.method->call(*target, call.arg); });
    }
}

// ---------------------------------------------------------------- routines

void detail::begin_wait(RoutineState& state, WaitKind kind, double seconds) {
    const Time& t = state.world->time();
    state.wait = kind;
    state.wait_frame = t.frame_count;
    state.wake_at = (kind == WaitKind::Unscaled ? t.unscaled_time : t.time) + seconds;
}

void detail::start_routine_of(Component& owner, Routine routine) { owner.start_routine(std::move(routine)); }

// Takes over the coroutine handle, so a refusal must destroy it here. Only the object's activity
// counts; a disabled component may still start routines.
RoutineId World::start_routine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    if (owner.destroyed_ || !owner.object_->active_in_hierarchy_) {
        handle.destroy();
        log::warn(owner.object_->path() + " (" + owner.type().name +
                  "): routine not started because the object is inactive");
        return {};
    }
    auto state = std::make_unique<detail::RoutineState>();
    state->handle = handle;
    state->owner = &owner;
    state->world = this;
    state->id = ++routine_ids_;
    // The promise keeps a raw pointer to the state. It stays valid when routines_ grows, as the
    // vector holds owning pointers and the states themselves do not move.
    handle.promise().state = state.get();
    detail::RoutineState& s = *state;
    owner.routines_.push_back(&s);
    routines_.push_back(std::move(state));
    RoutineId id{s.id};
    resume(s);  // runs to its first wait now
    return id;
}

// Frees the coroutine but leaves its state in routines_ with an empty handle, so loops over that
// vector keep their indices. collect_finished_routines() drops it later.
void World::finish_routine(detail::RoutineState& s) {
    if (!s.handle) return;
    s.handle.destroy();
    s.handle = {};
    std::erase(s.owner->routines_, &s);
}

void World::resume(detail::RoutineState& s) {
    s.running = true;
    s.handle.resume();
    s.running = false;
    // An exception that escaped the routine is kept in its promise. Rethrowing it here is how its
    // message is read for the log; the routine then ends.
    if (auto error = s.handle.promise().error) {
        s.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            report_error(s.owner, "routine", e.what());
        } catch (...) {
            report_error(s.owner, "routine", "unknown exception");
        }
        finish_routine(s);
        return;
    }
    // `cancelled` is set when the routine was stopped while it was running; its frame could not be
    // destroyed then, so that happens now.
    if (s.cancelled || s.handle.done()) finish_routine(s);
}

void World::run_routines() {
    // Routines started during the pass are appended beyond this count and are not visited;
    // start_routine() has already run them to their first wait.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::RoutineState& s = *routines_[i];
        if (!s.handle || s.running || s.cancelled) continue;
        // Skips a routine that began its wait in this same frame, for example one started from
        // update.
        if (time_.frame_count <= s.wait_frame) continue;
        bool due = false;
        switch (s.wait) {
            case detail::WaitKind::Frame: due = true; break;
            case detail::WaitKind::Scaled: due = time_.time + kClockSlack >= s.wake_at; break;
            case detail::WaitKind::Unscaled: due = time_.unscaled_time + kClockSlack >= s.wake_at; break;
            case detail::WaitKind::Condition:
                guarded(s.owner, "routine condition", [&] { due = s.condition(); });
                break;
        }
        if (due) resume(s);
    }
    collect_finished_routines();
}

void World::stop_routines(Component& owner) {
    // Walks a copy because finish_routine() erases from the owner's own list.
    auto routines = owner.routines_;
    for (detail::RoutineState* s : routines) {
        s->cancelled = true;
        // One that is running (it stopped itself) is destroyed when it next suspends.
        if (!s->running) finish_routine(*s);
    }
}

// Returning right after the match matters, as finish_routine() has just changed the list being
// walked. An id that is not found is ignored.
void World::stop_routine(Component& owner, RoutineId id) {
    for (detail::RoutineState* s : owner.routines_) {
        if (s->id != id.value) continue;
        s->cancelled = true;
        if (!s->running) finish_routine(*s);
        return;
    }
}

void World::collect_finished_routines() {
    std::erase_if(routines_, [](const auto& s) { return !s->handle; });
}

size_t World::pending_delayed_calls() const { return delayed_.size(); }

size_t World::running_routines() const {
    // States that are finished but not yet collected have an empty handle and are not counted.
    return std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return bool(s->handle); });
}

// ---------------------------------------------------------------- destruction

void World::run_timed_destroys() {
    // Due entries are taken off the list first and then passed to destroy(), which only queues
    // them. Handles whose target is already gone yield null and are skipped.
    std::vector<PendingDestroy> due;
    std::erase_if(timed_destroys_, [&](const PendingDestroy& d) {
        if (d.due > time_.time + kClockSlack) return false;
        due.push_back(d);
        return true;
    });
    for (const PendingDestroy& d : due) {
        if (GameObject* o = d.object.get()) destroy(*o);
        if (Component* c = d.component.get()) destroy(*c);
    }
}

void World::flush_destroys() {
    // Destroy callbacks may queue further destroys, so it goes on until both queues stay empty.
    // Components go before objects; one that vanished with its object gives a null handle.
    while (!destroy_objects_.empty() || !destroy_components_.empty()) {
        auto components = std::move(destroy_components_);
        destroy_components_.clear();
        for (const Ref<Component>& ref : components) {
            if (Component* c = ref.get()) destroy_component_now(*c);
        }
        auto objects = std::move(destroy_objects_);
        destroy_objects_.clear();
        for (const Ref<GameObject>& ref : objects) {
            if (GameObject* o = ref.get()) destroy_now(*o);
        }
    }
}

// Runs the farewell callbacks without freeing anything: on_disable, then the end of routines, then
// on_destroy, parents before children. A component that never awoke gets no on_destroy.
void World::shutdown_subtree(GameObject& object) {
    Ref<GameObject> self(&object);
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components_) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->live_) make_dormant(*c, false);
        stop_routines(*c);
        if (c->awoken_) guarded(c, "on_destroy", [&] { c->on_destroy(); });
        // Clearing this keeps a second shutdown of the same tree, as when a queued destroy follows
        // unload_scene(), from repeating the callback.
        c->awoken_ = false;  // on_destroy only once
    }
    if (!self) return;
    std::vector<Ref<GameObject>> children;
    for (const auto& child : object.children_) children.emplace_back(child.get());
    for (const Ref<GameObject>& ref : children) {
        if (GameObject* child = ref.get()) shutdown_subtree(*child);
    }
}

void World::destroy_now(GameObject& object) {
    Ref<GameObject> self(&object);
    object.destroyed_ = true;
    shutdown_subtree(object);
    // Callbacks may have freed the object already or given it a new parent, so it is fetched again
    // and its parent is read only now.
    GameObject* o = self.get();
    if (!o) return;
    auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& p) { return p.get() == o; });
    if (it == siblings.end()) return;
    // Moved out and unlinked before it is freed, so destructors never meet a half-erased entry in
    // the sibling list.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
}

void World::destroy_component_now(Component& c) {
    Ref<Component> self(&c);
    if (c.live_) make_dormant(c, false);
    stop_routines(c);
    if (c.awoken_) guarded(&c, "on_destroy", [&] { c.on_destroy(); });
    // on_disable or on_destroy may have removed the component already; its object can then no
    // longer be reached through it.
    if (!self) return;
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
}

}  // namespace engine
