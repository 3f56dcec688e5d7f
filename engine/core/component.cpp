/*
 * Ties a component to its object and world: the constructor takes a handle, the destructor
 * releases it, and most other methods forward to object_ or the World behind it. Calls by name
 * look the method up in type_ and check the argument's kind first; call() then runs it at once,
 * while invoke() passes it to the world's schedule. The constructor sets neither object_ nor
 * type_, so these methods need both filled in beforehand.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::Component() : handle_(detail::HandleTable::instance().acquire(this)) {}

Component::~Component() { detail::HandleTable::instance().release(handle_); }

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const Time& Component::time() const { return world().time(); }
Random& Component::random() const { return world().random(); }
Prefs& Component::prefs() const { return world().prefs(); }
bool Component::compare_tag(std::string_view tag) const { return object_->compare_tag(tag); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the component has an object, or on a template, only the flag changes and the world is
    // not told.
    if (object_ && !object_->is_template()) world().sync_component(*this);
}

namespace {

bool accepts(const MethodInfo& method, const Arg& arg) {
    // A method without a parameter accepts any argument; otherwise the kinds must be equal, as
    // nothing is converted.
    return method.param == ArgKind::None || method.param == kind_of(arg);
}

std::string mismatch(const Component& c, const MethodInfo& m, const Arg& arg) {
    return c.game_object().path() + ": " + c.type().name + "." + m.name + " takes " + arg_kind_name(m.param) +
           ", not " + arg_kind_name(kind_of(arg));
}

}  // namespace

bool Component::call(std::string_view method, const Arg& arg) {
    const MethodInfo* m = type_->find_method(method);
    if (!m) {
        log::error(object_->path() + ": " + type_->name + " has no method \"" + std::string(method) + "\"");
        return false;
    }
    if (!accepts(*m, arg)) {
        log::error(mismatch(*this, *m, arg));
        return false;
    }
    world().guarded(this, m->name, [&] { m->call(*this, arg); });
    // True says only that the method was found and took the argument, not how it went.
    return true;
}

void Component::invoke(std::string_view method, float delay, const Arg& arg) {
    const MethodInfo* m = type_->find_method(method);
    if (!m) {
        log::error(object_->path() + ": cannot schedule \"" + std::string(method) + "\": " + type_->name +
                   " has no such method");
        return;
    }
    // Checked now rather than after the delay, so a bad argument is logged at once and nothing is
    // scheduled.
    if (!accepts(*m, arg)) {
        log::error(mismatch(*this, *m, arg));
        return;
    }
    world().schedule_call(*this, *m, delay, arg);
}

void Component::cancel_invoke(std::string_view method) { world().cancel_calls(*this, method); }

bool Component::is_invoking(std::string_view method) const { return world().has_calls(*this, method); }

RoutineId Component::start_routine(Routine routine) { return world().start_routine(*this, std::move(routine)); }

void Component::stop_routine(RoutineId id) { world().stop_routine(*this, id); }

void Component::stop_all_routines() { world().stop_routines(*this); }

}  // namespace engine
