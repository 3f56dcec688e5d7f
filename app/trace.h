#pragma once
// The trace of a run: JSON Lines of what happened (log lines, preference
// writes, scene loads, service calls, dumps, script actions), each stamped
// with the game clock and the frame number.
#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <string>

namespace engine {
class World;
class Prefs;
}  // namespace engine

namespace app {

class Trace {
public:
    // Throws std::runtime_error when the file cannot be written.
    Trace(const std::string& file, engine::World& world);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void write(nlohmann::json record);
    // Preference writes from now on.
    void watch(engine::Prefs& prefs);

private:
    std::mutex mutex_;
    std::ofstream out_;
    engine::World& world_;
    engine::Prefs* prefs_ = nullptr;
    int log_sink_ = 0;
};

}  // namespace app
