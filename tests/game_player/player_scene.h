#pragma once
// A small game scene for the player's tests: a floor, the player rig (capsule,
// look components, camera), the HUD controller and the move stick, stepped one
// physics step per frame.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/mission/game_controller.h"
#include "game/player/camerarotate.h"
#include "game/player/joystick.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/player/register.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"

namespace test {

using engine::GameObject;
using engine::Vec3;

// One frame is one fixed step, so frames and physics steps line up.
inline constexpr float kFrame = 0.02f;

// Stands in for a soldier: registered under the soldiers' content name, counts its alerts.
class FakeSoldier : public engine::Component {
  public:
    int alerts = 0;
    void Active_Enemy() { ++alerts; }
    static void reflect(engine::TypeBuilder<FakeSoldier>& t) {
        t.method("Active_Enemy", &FakeSoldier::Active_Enemy);
    }
};

// Anything that answers "dorecoil", writing down what it got.
class RecoilProbe : public engine::Component {
  public:
    std::vector<float> kicks;
    void dorecoil(float amount) { kicks.push_back(amount); }
    static void reflect(engine::TypeBuilder<RecoilProbe>& t) { t.method("dorecoil", &RecoilProbe::dorecoil); }
};

inline void reset_instances() {
    playercontroller::Instance.reset();
    UI_Controller::Instance.reset();
    Joystick::Instance.reset();
    weaponselector::Instance.reset();
    Game_Controller::Instance.reset();
}

struct PlayerScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::PhysicsWorld& physics = world.extension<engine::PhysicsWorld>();
    engine::Input& input = engine::Input::of(world);

    GameObject* player = nullptr;
    playercontroller* pc = nullptr;
    engine::CharacterController* cc = nullptr;
    playerrotate* yaw = nullptr;
    GameObject* camera = nullptr;
    camerarotate* pitch = nullptr;
    UI_Controller* hud = nullptr;
    Joystick* stick = nullptr;

    PlayerScene() {
        register_player_types();
        engine::Registry::instance().add<FakeSoldier>("Enemy_Controller");
        reset_instances();
        world.set_prefs(&prefs);
        input.set_map(engine::InputMap::load(SHOOTER_SOURCE_DIR "/content/input.json"));
    }
    ~PlayerScene() { reset_instances(); }

    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    GameObject& object(const std::string& name, const Vec3& position = Vec3(0),
                       GameObject* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.transform().set_position(position);
        return o;
    }
    engine::BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
        GameObject& o = object(name, position);
        o.set_layer(layer);
        auto& c = o.add_component<engine::BoxCollider>();
        c.set_size(size);
        return c;
    }
    // A floor whose top face is at y = 0, on layer 1 (the layer that blocks standing up).
    engine::BoxCollider& ground(float half = 60) {
        return box("ground", Vec3(0, -0.5f, 0), Vec3(2 * half, 1, 2 * half), 1);
    }

    // The HUD and the stick first, as the scene has them, then the player rig standing at `feet`.
    void build(const Vec3& feet = Vec3(0)) {
        world.begin_batch();
        GameObject& canvas = object("HUD");
        hud = &canvas.add_component<UI_Controller>();
        stick = &object("MoveStick", Vec3(0), &canvas).add_component<Joystick>();

        player = &object("PlayerController", feet);
        player->set_tag("Player");
        cc = &player->add_component<engine::CharacterController>();
        cc->set_center(Vec3(0, 1, 0));
        yaw = &player->add_component<playerrotate>();
        pc = &player->add_component<playercontroller>();
        camera = &object("Camera", Vec3(0), player);
        camera->transform().set_local_position(Vec3(0, 1.75f, 0));
        pitch = &camera->add_component<camerarotate>();
        pc->mycamera = camera;
        pc->recoilCamera = camera;
        pc->mask.bits = 1u << 1;
        world.end_batch();
    }

    // A weaponselector on the built player with a slot object for each name (under "Weapons"),
    // woken with its slots in place; the player controller hides and shows it on ladders.
    weaponselector& add_inventory(std::initializer_list<const char*> slots) {
        world.begin_batch();
        GameObject& view = object("Weapons", Vec3(0), player);
        auto& inventory = player->add_component<weaponselector>();
        for (const char* name : slots) inventory.Weapons.emplace_back(&object(name, Vec3(0), &view));
        pc->inventory = &inventory;
        world.end_batch();
        return inventory;
    }

    Vec3 feet() const { return player->transform().position(); }
    void hold_stick(float x, float y) { stick->newPos = Vec3(x, y, 0); }
};

}  // namespace test
