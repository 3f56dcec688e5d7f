/*
 * Sends each line to SDL's log and then to the installed sinks, which are kept in one shared state
 * behind a mutex. Writing copies that state under the lock and does the output after releasing it.
 * Capture is a sink that stores lines in its own vector.
 */
#include "engine/core/log.h"

#include <SDL_log.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::log {
namespace {

// Lines may come from the loader's worker thread, so the sink list is guarded.
struct State {
    std::mutex mutex;
    std::vector<std::pair<int, Sink>> sinks;
    int next_id = 1;
    bool console = true;
};

State& state() {
    static State s;
    return s;
}

SDL_LogPriority priority(Level level) {
    switch (level) {
        case Level::Info: return SDL_LOG_PRIORITY_INFO;
        case Level::Warning: return SDL_LOG_PRIORITY_WARN;
        case Level::Error: return SDL_LOG_PRIORITY_ERROR;
    }
    return SDL_LOG_PRIORITY_INFO;
}

}  // namespace

void write(Level level, std::string_view text) {
    State& s = state();
    // Calling the sinks from a copy lets one log, add or remove sinks without locking the mutex
    // twice. A sink removed by another thread meanwhile may still get this line.
    std::vector<std::pair<int, Sink>> sinks;
    bool console;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        console = s.console;
    }
    if (console) {
        // A string_view need not end in a null byte, so its length is passed as the precision.
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority(level), "%.*s", static_cast<int>(text.size()),
                       text.data());
    }
    for (auto& [id, sink] : sinks) sink(level, text);
}

int add_sink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next_id++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void remove_sink(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void set_console(bool on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

Capture::Capture() {
    id_ = add_sink([this](Level, std::string_view text) { lines_.emplace_back(text); });
}

Capture::~Capture() { remove_sink(id_); }

bool Capture::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace engine::log
