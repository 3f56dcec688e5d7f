#pragma once
// Components that note what the user interface delivers to them, in one journal.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/pointer_events.h"

namespace test {

using Journal = std::vector<std::string>;

// The game's side of a binding: methods called by name from button and slider events.
class Handlers : public engine::Component {
  public:
    Journal* journal = nullptr;
    void Fire_Weapon() { note("Fire_Weapon"); }
    void Stop_Fire_Weapon() { note("Stop_Fire_Weapon"); }
    void Clicked(std::string what) { note("Clicked " + what); }
    void Changed(float value) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Changed %.2f", value);
        note(buf);
    }
    void Sensitivity() { note("Sensitivity"); }
    static void reflect(engine::TypeBuilder<Handlers>& t) {
        t.method("Fire_Weapon", &Handlers::Fire_Weapon)
            .method("Stop_Fire_Weapon", &Handlers::Stop_Fire_Weapon)
            .method("Clicked", &Handlers::Clicked)
            .method("Changed", &Handlers::Changed)
            .method("Sensitivity", &Handlers::Sensitivity);
    }

  private:
    void note(const std::string& s) {
        if (journal) journal->push_back(s);
    }
};

inline engine::EventBinding bind(engine::GameObject& target, std::string method, engine::Arg arg = {}) {
    return {engine::Ref<engine::GameObject>(&target), std::move(method), std::move(arg)};
}

// A drag control like the move stick or the look area: notes every pointer event with its finger.
class DragProbe : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::PointerUpHandler,
                  public engine::DragHandler {
  public:
    Journal* journal = nullptr;
    std::string label;
    void handle_pointer_down(const engine::PointerEvent& e) override { note("down", e); }
    void handle_pointer_up(const engine::PointerEvent& e) override { note("up", e); }
    void handle_begin_drag(const engine::PointerEvent& e) override { note("begin", e); }
    void handle_drag(const engine::PointerEvent& e) override { note("drag", e); }
    void handle_end_drag(const engine::PointerEvent& e) override { note("end", e); }

  private:
    void note(const char* what, const engine::PointerEvent& e) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %s #%lld @%.0f,%.0f", label.c_str(), what,
                      static_cast<long long>(e.pointer_id), e.position.x, e.position.y);
        if (journal) journal->push_back(buf);
    }
};

}  // namespace test
