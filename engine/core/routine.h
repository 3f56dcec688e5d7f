#pragma once
// Resumable routines: C++20 coroutines owned by a component.
//
//   engine::Routine Fade() { co_await engine::wait(0.5f); ...; co_await engine::next_frame(); }
//   start_routine(Fade());
//
// Waits run on the scaled game clock (wait_unscaled on the real one); a wait
// never resumes in the frame it began. Deactivating the owner's object,
// destroying the owner or stop_all_routines() ends a routine; a routine that
// stops itself runs on to its next suspension and is destroyed there.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class World;

namespace detail {
struct RoutineState;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Created suspended: the runtime resumes it when it adopts it, so it runs to its first wait at once.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the runtime.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started routine, for stop_routine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

namespace detail {

enum class WaitKind { Frame, Scaled, Unscaled, Condition };

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    World* world = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::Frame;
    double wake_at = 0;         // clock value at which a timed wait ends
    uint64_t wait_frame = 0;    // frame in which the wait began
    std::function<bool()> condition;
    bool running = false;
    bool cancelled = false;
};

void begin_wait(RoutineState& state, WaitKind kind, double seconds);

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) {
        RoutineState& state = *handle.promise().state;
        if (kind == WaitKind::Condition) state.condition = std::move(condition);
        begin_wait(state, kind, seconds);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Waits `seconds` of scaled game time (at least one frame).
inline detail::WaitAwaiter wait(float seconds) { return {detail::WaitKind::Scaled, seconds, {}}; }
// Waits `seconds` of real time, also while the game is paused.
inline detail::WaitAwaiter wait_unscaled(float seconds) { return {detail::WaitKind::Unscaled, seconds, {}}; }
// Waits for the next frame.
inline detail::WaitAwaiter next_frame() { return {detail::WaitKind::Frame, 0, {}}; }
// Waits until `condition` holds, checked once a frame from the next frame on.
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
    return {detail::WaitKind::Condition, 0, std::move(condition)};
}

}  // namespace engine
