// One frame of the player in a level-sized scene: 500 static boxes, 20
// soldiers spread over the map, the rig with its 26 weapon slots, a finger
// dragging to look and the stick pushed. Before the first alert the player
// searches the soldiers every frame; after it, the search is skipped.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/player/camerarotate.h"
#include "game/player/joystick.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/player/register.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"

namespace {

using engine::Vec3;

class Soldier : public engine::Component {
  public:
    void Active_Enemy() {}
    static void reflect(engine::TypeBuilder<Soldier>& t) { t.method("Active_Enemy", &Soldier::Active_Enemy); }
};

struct Level {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    playercontroller* pc = nullptr;
    Joystick* stick = nullptr;
    int frame = 0;

    Level() {
        engine::log::set_console(false);  // the rig has no sounds: its configuration errors are expected here
        register_player_types();
        engine::Registry::instance().add<Soldier>("Enemy_Controller");
        world.set_prefs(&prefs);
        world.extension<engine::PhysicsWorld>();
        auto& ground = world.create_object("ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<engine::BoxCollider>().set_size(Vec3(200, 1, 200));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-95, 95), size(0.5f, 4);
        for (int i = 0; i < 500; ++i) {
            auto& box = world.create_object("box");
            const Vec3 s(size(rng), size(rng), size(rng));
            box.transform().set_position(Vec3(across(rng), s.y / 2, across(rng)));
            box.add_component<engine::BoxCollider>().set_size(s);
        }
        for (int i = 0; i < 20; ++i) {
            auto& soldier = world.create_object("Enemy");
            soldier.set_tag("Enemy");
            soldier.transform().set_position(Vec3(60 + i, 0, 60));
            soldier.add_component<Soldier>();
        }
        world.begin_batch();
        auto& hud = world.create_object("HUD");
        hud.add_component<UI_Controller>();
        stick = &world.create_object("MoveStick", &hud).add_component<Joystick>();
        auto& rig = world.create_object("PlayerController");
        rig.set_tag("Player");
        rig.add_component<engine::CharacterController>().set_center(Vec3(0, 1, 0));
        rig.add_component<playerrotate>();
        pc = &rig.add_component<playercontroller>();
        auto& camera = world.create_object("Camera", &rig);
        camera.transform().set_local_position(Vec3(0, 1.75f, 0));
        camera.add_component<camerarotate>();
        pc->mycamera = &camera;
        pc->recoilCamera = &camera;
        auto& inventory = rig.add_component<weaponselector>();
        auto& view = world.create_object("Weapons", &camera);
        for (int i = 0; i < 26; ++i) inventory.Weapons.emplace_back(&world.create_object("slot", &view));
        world.end_batch();
        prefs.set_string("Status: slot", "Equipped");
        auto& input = engine::Input::of(world);
        input.inject_touch(1, engine::TouchPhase::Began, {900, 300});
        for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
    }

    void step() {
        // Walk in a slow circle and keep looking around.
        stick->newPos = Vec3(30, 100, 0);
        engine::Input::of(world).inject_touch(1, engine::TouchPhase::Moved,
                                              {900 + static_cast<float>(frame % 40), 300});
        world.step(1.0f / 60);
        ++frame;
    }
};

void BM_PlayerFrame(benchmark::State& state) {
    Level level;
    level.pc->Enemy_Dis_Check = state.range(0) != 0;
    for (auto _ : state) {
        level.step();
        // Nobody comes near: the search runs every frame while the flag is up.
        if (state.range(0)) level.pc->Enemy_Dis_Check = true;
    }
    state.SetLabel(state.range(0) ? "before the first alert" : "after it");
}
BENCHMARK(BM_PlayerFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
