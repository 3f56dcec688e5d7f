#pragma once
// The runtime: owns the scene's objects, the clocks, the per-frame dispatch,
// delayed calls, routines and deferred destruction. One frame is World::step;
// its order is written down there, once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"

namespace engine {

class Prefs;
class Template;

// Where other modules hook into a frame.
enum class Phase {
    Input,      // first: touches, buttons, UI events
    Physics,    // after each fixed step's fixed_update: the simulation and its contact callbacks
    Animation,  // after routines: controllers, clip players and their events
    Render,     // last: draw what the frame left
    // No part of a frame: once a loaded scene's objects are in place, before its first frame
    // (the scene loader calls scene_loaded()). What belongs to loading rather than play goes here.
    SceneLoaded,
    Count
};

// Where the last frame's time went, part by part (wall clock, milliseconds), when
// the world is asked to keep it (set_profiling).
struct FrameProfile {
    enum Part { Input, FixedUpdate, Physics, Update, Routines, Animation, LateUpdate, Destroy, Render, kParts };
    static const char* name(Part part);
    double ms[kParts] = {};
    double total() const;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Objects ---
    // A new active object, at the root or under `parent`. Its components
    // awake as they are added, unless the object is inactive or a batch is open.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    // Deep copy of `original` (a template or a scene object) with references
    // inside the copy remapped to the copy. Awakes the copy when it is active.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);

    // While a batch is open, activation callbacks are held back; closing the
    // last batch runs them in scene order. Content loading builds a whole
    // scene this way before any awake runs.
    void begin_batch();
    void end_batch();

    // --- Finding (active objects only unless said otherwise) ---
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* find(std::string_view name) const;
    // Object path from the root, "a/b[1]/c"; inactive objects included.
    GameObject* find_path(std::string_view path) const;
    // Tagged objects are listed as they take their tag, so these look at that list rather than the
    // scene: in the order the objects took the tag (a loaded scene's in scene order).
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_objects_with_tag(std::string_view tag) const;
    // The first enabled component of type T on an active object, in scene order.
    template <class T>
    T* find_object_of_type() const {
        T* found = nullptr;
        visit_active([&](GameObject& o) {
            if (found) return;
            for (T* c : o.get_components<T>()) {
                if (c->enabled()) {
                    found = c;
                    return;
                }
            }
        });
        return found;
    }
    Component* find_object_of_type(const TypeInfo& type) const;
    // Every active object, depth first in scene order.
    void visit_active(const std::function<void(GameObject&)>& visit) const;

    // --- Scenes ---
    // Kept across scene loads.
    void mark_persistent(GameObject& object);
    // Destroys every root object not marked persistent, now, and restarts
    // time_since_level_load. Only between frames.
    void unload_scene();
    // Destroys `object` with its subtree now instead of at the end of the
    // frame. Only between frames; content loading uses it to drop a scene it
    // built but did not switch to.
    void destroy_immediately(GameObject& object);

    // --- Time ---
    const Time& time() const { return time_; }
    void set_time_scale(float scale);
    void set_fixed_delta_time(float seconds) { time_.fixed_delta_time = seconds; }
    void set_maximum_delta_time(float seconds) { time_.maximum_delta_time = seconds; }

    // One frame of `frame_seconds` real time.
    void step(float frame_seconds);

    // --- Services ---
    Random& random() { return random_; }
    // The preferences store of the run; throws EmptyHandleError when none was set.
    Prefs& prefs() const;
    void set_prefs(Prefs* prefs) { prefs_ = prefs; }
    bool has_prefs() const { return prefs_ != nullptr; }

    // Per-world state of another module (the physics world, the audio device, ...),
    // made on first use with a World& and destroyed after every object.
    template <class T>
    T& extension() {
        auto it = extensions_.find(std::type_index(typeid(T)));
        if (it != extensions_.end()) return *static_cast<T*>(it->second.get());
        auto made = std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
        T& ref = *static_cast<T*>(made.get());
        extensions_.emplace(std::type_index(typeid(T)), made);
        extension_order_.push_back(std::move(made));
        return ref;
    }
    template <class T>
    T* find_extension() const {
        auto it = extensions_.find(std::type_index(typeid(T)));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    using PhaseHook = std::function<void()>;
    // Returns an id for remove_hook.
    int add_hook(Phase phase, PhaseHook hook);
    void remove_hook(int id);
    // Runs the SceneLoaded hooks: a scene's objects are in place and its first frame is next.
    void scene_loaded() { run_hooks(Phase::SceneLoaded); }

    // Timing each part of every frame costs two clock reads a part; off by default.
    void set_profiling(bool on) { profiling_ = on; }
    // The last frame's parts; nullptr while profiling is off.
    const FrameProfile* last_frame_profile() const { return profiling_ ? &profile_ : nullptr; }

    // Runs `body` as a callback of `component`: an exception is logged with the
    // object, component and callback names and the frame goes on.
    template <class F>
    void guarded(Component* component, std::string_view callback, F&& body) {
        try {
            body();
        } catch (const std::exception& e) {
            report_error(component, callback, e.what());
        }
    }
    void report_error(Component* component, std::string_view callback, std::string_view what);

    // Counts, for tests and the diagnostics overlay.
    size_t pending_delayed_calls() const;
    size_t running_routines() const;

private:
    friend class GameObject;
    friend class Component;
    struct DelayedCall;
    struct PendingDestroy;
    enum List { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

    // Activation.
    void component_added(Component& c);
    void hierarchy_changed(GameObject& object);
    void refresh_flags(GameObject& object, bool parent_active);
    void sync_subtree(GameObject& object);
    void sync_component(Component& c);
    void make_live(Component& c);
    void make_dormant(Component& c, bool stop_routines);
    void flush_starts();
    template <void (Component::*Callback)()>
    void dispatch(List list, std::string_view name);
    void compact_lists();

    // Delayed calls and routines.
    void schedule_call(Component& target, const MethodInfo& method, float delay, const Arg& arg);
    void cancel_calls(Component& target, std::string_view method);
    bool has_calls(const Component& target, std::string_view method) const;
    void run_delayed_calls();
    RoutineId start_routine(Component& owner, Routine routine);
    void resume(detail::RoutineState& state);
    void run_routines();
    void stop_routines(Component& owner);
    void stop_routine(Component& owner, RoutineId id);
    void collect_finished_routines();
    static void finish_routine(detail::RoutineState& state);

    // Destruction.
    void run_timed_destroys();
    void flush_destroys();
    void destroy_now(GameObject& object);
    void destroy_component_now(Component& component);
    void shutdown_subtree(GameObject& object);

    void run_hooks(Phase phase);

    // Tags ("Untagged" aside). A gone object leaves a hole, filled when holes are half the list.
    void tag(GameObject& object);
    void untag(GameObject& object);
    struct TagList {
        std::vector<GameObject*> objects;
        size_t holes = 0;
    };
    struct TagHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    // Declared before the roots so that it outlives the objects, which leave it as they go.
    std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagged_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    Time time_;
    double fixed_accumulator_ = 0;
    Random random_;
    Prefs* prefs_ = nullptr;

    std::vector<Component*> lists_[3];
    bool lists_dirty_ = false;
    std::vector<Ref<Component>> pending_starts_;
    int batch_depth_ = 0;
    std::vector<Ref<GameObject>> batch_pending_;

    std::vector<DelayedCall> delayed_;  // a min-heap on (due, sequence)
    uint64_t call_sequence_ = 0;
    std::vector<std::unique_ptr<detail::RoutineState>> routines_;
    uint64_t routine_ids_ = 0;

    std::vector<PendingDestroy> timed_destroys_;
    std::vector<Ref<GameObject>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;

    struct HookEntry {
        int id;
        Phase phase;
        PhaseHook hook;
    };
    std::vector<HookEntry> hooks_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
    std::vector<std::shared_ptr<void>> extension_order_;  // destroyed last made, first
    int next_hook_id_ = 1;
    bool shutting_down_ = false;
    bool profiling_ = false;
    FrameProfile profile_;
};

}  // namespace engine
