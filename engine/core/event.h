#pragma once
// A call bound in content: a target object, a method name and an optional
// constant argument. UI controls (click, pointer down/up, value changed) and
// animation events hold lists of these.
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

struct EventBinding {
    Ref<GameObject> target;
    std::string method;
    Arg argument;

    static void reflect(RecordBuilder<EventBinding>& r) {
        r.field("target", &EventBinding::target).field("method", &EventBinding::method).field("argument", &EventBinding::argument);
    }
};

struct Event {
    std::vector<EventBinding> bindings;

    static void reflect(RecordBuilder<Event>& r) { r.field("bindings", &Event::bindings); }

    // Sends each binding's method to its target's components, in order. A
    // binding without an argument of its own passes `value` (a slider's new
    // value, say); a missing target or receiver is logged.
    void invoke(const Arg& value = {}) const;
    bool empty() const { return bindings.empty(); }
};

}  // namespace engine
