#include "engine/core/event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Event::invoke(const Arg& value) const {
    // Copy: a handler may change the bindings it was called from.
    const std::vector<EventBinding> calls = bindings;
    for (const EventBinding& b : calls) {
        GameObject* target = b.target.get();
        if (!target) {
            log::error("event binding \"" + b.method + "\" has no target");
            continue;
        }
        const Arg& arg = kind_of(b.argument) == ArgKind::None ? value : b.argument;
        target->send_message(b.method, arg, SendOptions::RequireReceiver);
    }
}

}  // namespace engine
