#pragma once
// The base of every behaviour. All callbacks are optional; the runtime only
// dispatches the per-frame ones a class overrides (see Registry).
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;
struct Time;
class Random;
class Prefs;

// Filled by the physics module; declared here so the callback slots exist for every component.
class Collider;
struct Collision;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Lifecycle.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Physics, delivered after the physics step and before update.
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;
    Random& random() const;
    Prefs& prefs() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and its object active in the hierarchy: receiving per-frame callbacks.
    bool is_active_and_enabled() const { return live_; }
    bool is_destroyed() const { return destroyed_; }

    // Shortcuts to the object's.
    template <class T>
    T* get_component() const;
    bool compare_tag(std::string_view tag) const;

    // Calls a registered method of this component by name. Returns false (and
    // logs) when there is no such method or its parameter does not take `arg`.
    bool call(std::string_view method, const Arg& arg = {});

    // Delayed call of a method by name on the scaled game clock. Not cancelled
    // by stopping routines, disabling or deactivating; destroying the component ends it.
    void invoke(std::string_view method, float delay, const Arg& arg = {});
    void cancel_invoke(std::string_view method = {});
    bool is_invoking(std::string_view method = {}) const;

    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    size_t routine_count() const { return routines_.size(); }

    detail::HandleId handle_id() const { return handle_; }

private:
    friend class World;
    friend class GameObject;

    // The flags the per-frame dispatch reads sit next to the vtable pointer, on the same cache line.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool start_pending_ = false;
    bool destroyed_ = false;  // destruction requested; it happens at the end of the frame
    int32_t slots_[3] = {-1, -1, -1};  // positions in the world's fixed/update/late lists
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    detail::HandleId handle_;
    std::vector<detail::RoutineState*> routines_;
};

}  // namespace engine
