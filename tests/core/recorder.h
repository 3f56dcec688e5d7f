#pragma once
// A component that writes each callback it receives into a shared journal,
// optionally running a hook inside a chosen callback.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Journal* journal = nullptr;
    std::string label;
    // Runs inside the named callback ("awake", "start", "update", ...), once.
    std::string hook_on;
    std::function<void(Recorder&)> hook;

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }

private:
    void note(const char* callback) {
        if (journal) journal->push_back(label + "." + callback);
        if (hook && hook_on == callback) {
            auto run = std::move(hook);
            hook = nullptr;
            run(*this);
        }
    }
};

// Set up inside a batch, as content does, so the journal is in place before awake.
inline Recorder& add_recorder(engine::GameObject& o, Journal& journal, std::string label) {
    o.world().begin_batch();
    auto& r = o.add_component<Recorder>();
    r.journal = &journal;
    r.label = std::move(label);
    o.world().end_batch();
    return r;
}

}  // namespace test
