#pragma once
// Weak handles. Every object and component owns one slot in a process-wide
// table; a Ref holds (slot, generation) and reads empty once the target is
// destroyed, because destruction bumps the slot's generation. Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;

// Thrown when code uses a reference whose target is gone (or was never set).
// The runtime catches it at the callback boundary and logs it.
class EmptyHandleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string demangle(const char* mangled_name);

namespace detail {

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
};

class HandleTable {
public:
    static HandleTable& instance();
    HandleId acquire(void* target);
    void release(HandleId id);
    void* resolve(HandleId id) const {
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }
    size_t live_count() const { return live_; }

private:
    HandleTable();
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
        uint32_t next_free = 0;
    };
    std::vector<Slot> slots_;
    uint32_t free_head_ = 0;
    size_t live_ = 0;
};

// The root class a slot stores: handles of derived components are stored as Component*.
template <class T>
using HandleBase = std::conditional_t<std::is_base_of_v<GameObject, T>, GameObject, Component>;

}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) id_ = target->handle_id();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    // The target, or nullptr when it is gone.
    T* get() const {
        if (id_.index == 0) return nullptr;
        void* raw = detail::HandleTable::instance().resolve(id_);
        return raw ? static_cast<T*>(static_cast<detail::HandleBase<T>*>(raw)) : nullptr;
    }
    // The target; throws EmptyHandleError when it is gone.
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() { id_ = {}; }

    detail::HandleId id() const { return id_; }
    // Two handles are equal when they were made from the same target (whether or not it still lives).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return id_.index == other.id().index && id_.generation == other.id().generation;
    }
    bool operator==(const T* other) const { return get() == other; }

private:
    T& deref() const {
        T* target = get();
        if (!target) throw EmptyHandleError("empty reference to " + demangle(typeid(T).name()));
        return *target;
    }
    detail::HandleId id_;
};

// Handle to a base class turned into a handle to a derived one, empty when the target is of another type.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace engine
