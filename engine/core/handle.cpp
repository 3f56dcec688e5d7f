#include "engine/core/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangle(const char* mangled_name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled_name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled_name);
}

namespace detail {

HandleTable& HandleTable::instance() {
    // Never destroyed: objects held in statics may die after every other static, and their
    // handles must still be released into a live table.
    static HandleTable* table = new HandleTable();
    return *table;
}

// Slot 0 is never handed out, so a default Ref{0, 0} never resolves.
HandleTable::HandleTable() { slots_.push_back(Slot{nullptr, 0, 0}); }

HandleId HandleTable::acquire(void* target) {
    uint32_t index;
    if (free_head_ != 0) {
        index = free_head_;
        free_head_ = slots_[index].next_free;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& slot = slots_[index];
    slot.target = target;
    slot.next_free = 0;
    ++live_;
    return HandleId{index, slot.generation};
}

void HandleTable::release(HandleId id) {
    Slot& slot = slots_[id.index];
    if (slot.generation != id.generation) return;
    slot.target = nullptr;
    // Generation 0 is reserved for the null handle; skip it on wrap-around.
    if (++slot.generation == 0) slot.generation = 1;
    slot.next_free = free_head_;
    free_head_ = id.index;
    --live_;
}

}  // namespace detail
}  // namespace engine
