/*
 * Builds controllers and clips from inline JSON, so a test needs no content files, and records the
 * calls that animation events make. Both builders parse the text and wrap the result as a shared
 * asset under a made-up path, which also serves as the file name in parse errors. The recording
 * component offers its handlers by name through reflect, and they all write through one private
 * function, so entries look alike, such as Count(7)@0.30.
 */
#pragma once
// Controllers and clips written inline as JSON, and a component that writes
// down every method an animation event calls on it, with the game time.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/content/asset.h"
#include "engine/core/world.h"

namespace test {

inline engine::Asset<engine::AnimatorController> controller(const std::string& text) {
    auto parsed =
        engine::parse_controller(nlohmann::json::parse(text), "test.animator.json",
                                 [](const std::string& path) -> std::shared_ptr<const engine::AnimationClip> {
                                     // Reached when a state names a clip file; the parser puts the
                                     // state's field in front of this text.
                                     throw engine::AssetError("no clip files in this test: " + path);
                                 });
    return {"test.animator.json", std::make_shared<const engine::AnimatorController>(std::move(parsed))};
}

inline engine::Asset<engine::AnimationClip> clip(const std::string& text) {
    auto parsed = engine::parse_clip(nlohmann::json::parse(text), "test.clip.json", "test");
    return {"test.clip.json", std::make_shared<const engine::AnimationClip>(std::move(parsed))};
}

class Receiver : public engine::Component {
  public:
    std::vector<std::string> calls;
    std::vector<std::string>* journal = nullptr;  // outlives the receiver, for handlers that destroy it

    void Step() { note("Step"); }
    void Count(int32_t n) { note("Count(" + std::to_string(n) + ")"); }
    void Amount(float f) {
        char text[32];
        std::snprintf(text, sizeof text, "Amount(%.2f)", f);
        note(text);
    }
    void Say(std::string s) { note("Say(" + s + ")"); }
    void Take(engine::GameObject* o) { note("Take(" + (o ? o->name() : std::string("null")) + ")"); }
    void Vanish() {
        // Noted before destroy, so the entry is written while the component and its world can
        // still be used.
        note("Vanish");
        world().destroy(game_object());
    }

    static void reflect(engine::TypeBuilder<Receiver>& t) {
        t.method("Step", &Receiver::Step)
            .method("Count", &Receiver::Count)
            .method("Amount", &Receiver::Amount)
            .method("Say", &Receiver::Say)
            .method("Take", &Receiver::Take)
            .method("Vanish", &Receiver::Vanish);
    }

  private:
    void note(const std::string& what) {
        char at[32];
        // Two decimals hide the small rounding errors of a clock summed from 0.1 s steps.
        std::snprintf(at, sizeof at, "@%.2f", world().time().time);
        calls.push_back(what + at);
        if (journal) journal->push_back(what + at);
    }
};

}  // namespace test
