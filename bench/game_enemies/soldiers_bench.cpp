// One frame of a fight: N soldiers alerted around the player on a navigation
// mesh, running, taking cover and shooting through their clip events (bullets
// in the physics world, marks on the HUD), stepped at 60 frames a second after
// ten seconds of warm-up; and the same with helicopters circling and hovering
// over it and tanks firing shells into it. Each iteration is one frame; the
// median of the repetitions is the figure.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/anim_assets.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "engine/services/off_screen_indicator.h"
#include "game/enemies/enemy_bullet.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_helicopter_controller.h"
#include "game/enemies/enemy_vehicle_controller.h"
#include "game/enemies/register.h"
#include "game/mission/game_controller.h"

namespace {

// Takes the soldiers' damage as the player controller would.
class Target : public engine::Component {
  public:
    // Running total since construction, so damage dealt during the warm-up is already in it when
    // the timed loop starts.
    float taken = 0;
    void Damage(float amount) { taken += amount; }
    static void reflect(engine::TypeBuilder<Target>& t) { t.method("Damage", &Target::Damage); }
};

// Owns one complete scene, built and warmed up by the constructor. Members are destroyed in
// reverse order, so prefs must stay declared before world: the world holds a pointer to it until
// it is gone itself.
struct Fight {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    std::shared_ptr<engine::Template> bullet = std::make_shared<engine::Template>("Enemy_Bullet");
    std::shared_ptr<engine::Template> shell = std::make_shared<engine::Template>("Tank_Shell");
    Target* target = nullptr;

    // The order matters: types are registered before any component is added, the mesh is built
    // before its agents, the templates before the soldiers and tanks that fire them, and alerts go
    // out last. All of this cost falls outside the timed loop.
    explicit Fight(int soldiers, int helicopters = 0, int tanks = 0) {
        register_enemy_types();
        engine::register_physics_components();
        // Registered under the name playercontroller, so a lookup of that type by name finds
        // Target and its Damage method.
        engine::Registry::instance().add<Target>("playercontroller");
        world.set_prefs(&prefs);
        prefs.set_int("Sound", 0);
        // These statics outlive a Fight, and each repetition builds a new one in the same process,
        // so both start empty here.
        Game_Controller::Instance.reset();
        engine::OffScreenIndicator::Instance.reset();

        engine::NavGeometry g;
        const float half = 40;
        // Two triangles sharing the diagonal from (-40, -40) to (40, 40) make a flat 80 by 80
        // square at height 0. Both are wound the same way, with their normals up; keep that if the
        // corners are reordered.
        g.add_triangle({-half, 0, -half}, {-half, 0, half}, {half, 0, half});
        g.add_triangle({-half, 0, -half}, {half, 0, half}, {half, 0, -half});
        // Crates to run round.
        for (int i = 0; i < 12; ++i) {
            // Twelve steps of 0.52 radians come to 6.24, just short of a full turn, so the crates
            // form a nearly even ring of radius 14. They go into the navigation geometry alone: no
            // object or collider is created for them here.
            const float a = static_cast<float>(i) * 0.52f;
            g.add_box(glm::mat4(1), {std::cos(a) * 14, 1, std::sin(a) * 14}, {2, 2, 2},
                      engine::kNavNotWalkable);
        }
        auto& nav = world.extension<engine::NavWorld>();
        nav.set_cache_directory({});
        nav.set_geometry(std::move(g));
        nav.rebuild();
        engine::GameObject& floor = world.create_object("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at 0, level with the navigation
        // mesh.
        floor.transform().set_position({0, -0.5f, 0});
        floor.add_component<engine::BoxCollider>().set_size({2 * half, 1, 2 * half});

        engine::GameObject& holder = world.create_object("Game_Controller");
        holder.set_active(false);
        auto& mission = holder.add_component<Game_Controller>();
        mission.Levels_Info.resize(10);
        mission.Total_No_ofEnemies = 1000;
        // The holder stays inactive, so the instance is set by hand rather than left to the
        // component's own start-up.
        Game_Controller::Instance = &mission;
        world.create_object("HUD").add_component<engine::OffScreenIndicator>();

        engine::GameObject& player = world.create_object("PlayerController");
        auto& capsule = player.add_component<engine::CharacterController>();
        capsule.set_center({0, 1, 0});
        target = &player.add_component<Target>();
        // No pointer to these nodes is kept here. Code that needs them has to find them by name or
        // by their place under the player, so renaming or moving one can change what the soldiers
        // aim at without a compile error.
        engine::GameObject& yaw = world.create_object("Yaw", &player);
        engine::GameObject& pitch = world.create_object("Pitch", &yaw);
        world.create_object("Camera", &pitch);
        world.create_object("AimPoint", &pitch).transform().set_local_position({0, 1.2f, 0});
        world.create_object("Bullet_Follower", &player).transform().set_local_position({0, 1.2f, 0});

        bullet->root().add_component<engine::SphereCollider>().set_radius(0.05f);
        auto& body = bullet->root().add_component<engine::RigidBody>();
        body.set_mass(0.5f);
        // Without gravity a bullet keeps its height instead of dropping on the way to the player;
        // the shell below is set up the same way.
        body.set_use_gravity(false);
        bullet->root().add_component<Enemy_Bullet>();
        // BM_VehiclesFrame counts the shells in flight by this tag.
        shell->root().set_tag("Shell");
        shell->root().add_component<engine::SphereCollider>().set_radius(0.12f);
        auto& shell_body = shell->root().add_component<engine::RigidBody>();
        shell_body.set_mass(1.5f);
        shell_body.set_use_gravity(false);

        // The soldiers' own controller and clips, as the game ships them.
        engine::Content& content = engine::Content::of(world);
        content.set_root(SHIPPED_CONTENT);
        engine::add_animation_loaders(content.assets());
        // Loaded once and shared by all soldiers. The content root and the animation loaders must
        // be set before this call.
        const engine::Asset<engine::AnimatorController> controller =
            content.assets().get<engine::AnimatorController>("anim/soldier/soldier.animator.json");
        for (int i = 0; i < soldiers; ++i) add_soldier(i, soldiers, controller);
        for (int i = 0; i < helicopters; ++i) add_helicopter(i);
        std::vector<Enemy_vehicleController*> vehicles;
        for (int i = 0; i < tanks; ++i) vehicles.push_back(&add_tank(i, tanks));
        // Two frames run before the alerts, so the components have already been stepped when they
        // are called.
        for (int i = 0; i < 2; ++i) world.step(1.0f / 60);
        for (Enemy_Controller* s : soldier_list) s->Alert_Enemy();
        for (Enemy_vehicleController* v : vehicles) v->Alert_Vehicle();
        // 600 frames of 1/60 s are the ten seconds of warm-up.
        for (int i = 0; i < 600; ++i) world.step(1.0f / 60);  // into the cycle
    }
    // The body runs before the members are destroyed, so the statics are cleared while the
    // components they point to still exist.
    ~Fight() {
        Game_Controller::Instance.reset();
        engine::OffScreenIndicator::Instance.reset();
    }

    // The root is inactive while it is put together and activated at the end, so the controller
    // does not start with its references half filled. The other two builders follow the same
    // pattern.
    void add_soldier(int i, int n, const engine::Asset<engine::AnimatorController>& controller) {
        engine::GameObject& root = world.create_object("Enemy");
        root.set_active(false);
        root.set_tag("Enemy");
        // Spreads n soldiers evenly on a circle of radius 25: with n = 4, soldier 1 gets 1.5708
        // radians and stands at about (0, 0, 25).
        const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(n);
        root.transform().set_position({std::cos(a) * 25, 0, std::sin(a) * 25});
        root.add_component<engine::Animator>().controller = controller;
        root.add_component<engine::NavAgent>();
        root.add_component<engine::BoxCollider>();
        root.add_component<engine::AudioSource>();
        engine::GameObject& body = world.create_object("Body", &root);
        // The skeleton the shipped clips move.
        engine::GameObject& hips = world.create_object("Hips", &body);
        engine::GameObject& torso = world.create_object("Torso", &hips);
        world.create_object("Head", &torso);
        for (const char* side : {"_L", "_R"}) {
            // The inner call creates the leg under the hips, and its result is the parent of the
            // shin; the arms hang from the torso in the same way.
            world.create_object("Shin" + std::string(side), &world.create_object("Leg" + std::string(side), &hips));
            world.create_object("Forearm" + std::string(side), &world.create_object("Arm" + std::string(side), &torso));
        }
        engine::GameObject& muzzle = world.create_object("Muzzle", &root);
        muzzle.transform().set_local_position({0.1f, 1.4f, 0.5f});
        auto& flash = muzzle_flash(muzzle);
        engine::GameObject& hand = world.create_object("Hand", &root);
        hand.set_active(false);
        engine::GameObject& rocket_pos = world.create_object("RocketPos", &root);
        world.create_object("Marker", &root);
        auto& c = root.add_component<Enemy_Controller>();
        // Every other soldier holds a cover point, so both kinds of cycle run.
        c.Enemy = i % 2 ? ET::Rifle : ET::Sniper;
        // The cover kind repeats every three soldiers and the enemy type every two, so six in a
        // row give each pairing once.
        c.Cover = static_cast<CT>(i % 3);
        c.Bullet = {"bench/bullet", bullet};
        c.Grenade = &hand;
        c.Rocket_Pos = &rocket_pos;
        if (i % 2 == 0) {
            engine::GameObject& point = world.create_object("CoverPoint");
            // Same angle as the soldier but at radius 9, inside the crate ring. Soldier 0 goes
            // from (25, 0, 0) to (9, 0, 0) with the crate at (14, 1, 0) in between, so it must
            // path round it.
            point.transform().set_position({std::cos(a) * 9, 0, std::sin(a) * 9});
            c.Destination = &point;
        }
        c.Enemy_Type.resize(4);
        // All four entries are filled alike, so whichever one the controller picks has five weapon
        // objects and a flash. The flash is shared, since a soldier has one muzzle.
        for (Enemy_Behavior& entry : c.Enemy_Type) {
            for (int w = 0; w < 5; ++w) entry.Weapons.emplace_back(&world.create_object("W", &body));
            entry.Shooting_MuzzleParticles = &flash;
        }
        root.set_active(true);
        soldier_list.push_back(&c);
    }

    // A helicopter as the shipped template is: rotors, two guns, the wreck; circling at 12 m over
    // the fight on four points, hovering and firing at each.
    void add_helicopter(int i) {
        engine::GameObject& root = world.create_object("Heli");
        root.set_active(false);
        root.set_tag("Enemy");
        // Half a turn apart: helicopter 0 starts at x = 30 and helicopter 1 at x = -30. A third
        // would start on top of the first.
        const float a0 = 3.1416f * static_cast<float>(i);
        root.transform().set_position({std::cos(a0) * 30, 12, std::sin(a0) * 30});
        root.add_component<engine::BoxCollider>().set_size({3.6f, 2.6f, 9.6f});
        root.add_component<engine::AudioSource>();
        engine::GameObject& body = world.create_object("Body", &root);
        engine::GameObject& rotor = world.create_object("Rotor", &body);
        engine::GameObject& tail = world.create_object("Tail_Rotor", &body);
        engine::GameObject& wreck = world.create_object("Wreck", &root);
        wreck.add_component<engine::BoxCollider>().set_size({3.2f, 1.8f, 7.5f});
        wreck.set_active(false);
        auto& c = root.add_component<Enemy_Helicopter_Controller>();
        c.P_Up = &rotor;
        c.P_Back = &tail;
        c.Body = &body;
        c.Destroyed_Body = &wreck;
        for (int k = 0; k < 4; ++k) {
            // Quarter turns on from the start: k = 0, 1 and 2 give the three movement points, and
            // k = 3 completes the circle, so Destination lies where the helicopter began.
            const float a = a0 + 1.5708f * static_cast<float>(k + 1);
            engine::GameObject& point = world.create_object("Circuit_Point");
            point.transform().set_position({std::cos(a) * 30, 12, std::sin(a) * 30});
            if (k < 3) {
                c.Movement_Points.emplace_back(&point);
            } else {
                c.Destination = &point;
            }
        }
        c.Gun_P1 = &muzzle_flash(world.create_object("Gun_1", &root));
        c.Gun_P2 = &muzzle_flash(world.create_object("Gun_2", &root));
        root.set_active(true);
    }

    // A tank as the shipped template is: the turret on the hull with its muzzle along the turret's
    // backward axis, the wreck and the explosion; it fires from where it stands once alerted.
    Enemy_vehicleController& add_tank(int i, int n) {
        engine::GameObject& root = world.create_object("Tank");
        root.set_active(false);
        root.set_tag("Enemy");
        // The half step puts four tanks at 45, 135, 225 and 315 degrees. Radius 32 keeps them
        // within the mesh, which reaches 40 from the centre.
        const float a = 6.2832f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        root.transform().set_position({std::cos(a) * 32, 0, std::sin(a) * 32});
        root.add_component<engine::NavAgent>();
        root.add_component<engine::BoxCollider>().set_size({3.6f, 2.2f, 7});
        root.add_component<engine::AudioSource>();
        engine::GameObject& body = world.create_object("Body", &root);
        engine::GameObject& turret = world.create_object("Turret", &body);
        turret.transform().set_local_position({0, 1.55f, -0.3f});
        engine::GameObject& muzzle = world.create_object("Muzzle", &turret);
        // With the turret's own offset this is 1.97 up and 6.5 along negative z from the tank's
        // origin while the turret is unturned.
        muzzle.transform().set_local_position({0, 0.42f, -6.2f});
        muzzle_flash(muzzle);
        engine::GameObject& wreck = world.create_object("Wreck", &root);
        wreck.set_active(false);
        engine::GameObject& explosion = world.create_object("Explosion", &root);
        explosion.set_active(false);
        auto& c = root.add_component<Enemy_vehicleController>();
        c.Turret = &turret;
        c.BulletPos = &muzzle;
        c.shootEffect = &muzzle;
        c.Enemy_Bullet = {"bench/shell", shell};
        c.Body = &body;
        c.Destroyed_Body = &wreck;
        c.Explosion = &explosion;
        root.set_active(true);
        // Returned so that the constructor can alert the tank once the whole scene stands.
        return c;
    }

    // A one-shot effect: with a zero emission rate the particles come from the burst alone, and
    // nothing shows until a controller plays it.
    static engine::ParticleSystem& muzzle_flash(engine::GameObject& at) {
        auto& flash = at.add_component<engine::ParticleSystem>();
        flash.play_on_awake = false;
        flash.looping = false;
        flash.duration = 0.1f;
        flash.emission_rate = 0;
        flash.bursts = {{0, 6}};
        flash.start_lifetime = {0.05f, 0.1f};
        return flash;
    }

    // Borrowed pointers to components the world owns, used for the alerts. Entries are not removed
    // when a soldier goes.
    std::vector<Enemy_Controller*> soldier_list;
};

void BM_AlertedSoldiersFrame(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    for (auto _ : state) fight.world.step(1.0f / 60);
    state.counters["player_damage"] = fight.target->taken;
}
// The fixed count makes each repetition time the same 600 frames, ten simulated seconds, however
// fast the machine is.
BENCHMARK(BM_AlertedSoldiersFrame)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Two helicopters and four tanks attacking and eight soldiers alerted: the frame of levels 5 and 10.
void BM_VehiclesFrame(benchmark::State& state) {
    Fight fight(8, 2, 4);
    for (auto _ : state) fight.world.step(1.0f / 60);
    state.counters["player_damage"] = fight.target->taken;
    // A snapshot after the last frame, not the number of shells fired.
    state.counters["shells"] = static_cast<double>(fight.world.find_objects_with_tag("Shell").size());
}
BENCHMARK(BM_VehiclesFrame)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
