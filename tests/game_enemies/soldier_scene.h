#pragma once
// Small game scenes for the soldier tests, built in code: flat ground with its
// navigation mesh, a mission controller holding the level index and counting
// kills, a stand-in for the player controller, the HUD's off-screen indicator,
// and soldiers assembled like the level's templates.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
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
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/grenade_controller.h"
#include "game/enemies/register.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

namespace test {

// Stands in for the player module's controller, under its registered name: takes the float
// "Damage" message and holds the proximity-alert flag the soldiers clear.
class FakePlayer : public engine::Component {
  public:
    bool Enemy_Dis_Check = true;
    std::vector<float> hits;
    // Runs parallel to `hits`: entry i is the game time at which `hits[i]` arrived. `Damage`
    // appends to both, so a test that clears one should clear the other if it pairs them.
    std::vector<double> hit_times;
    void Damage(float amount) {
        hits.push_back(amount);
        hit_times.push_back(world().time().time);
    }
    float total() const {
        float sum = 0;
        for (float h : hits) sum += h;
        return sum;
    }
    // The float parameter decides which message gets through: the integer "Damage" a blast sends
    // to vehicles never lands in `hits`.
    static void reflect(engine::TypeBuilder<FakePlayer>& t) {
        t.field("Enemy_Dis_Check", &FakePlayer::Enemy_Dis_Check).method("Damage", &FakePlayer::Damage);
    }
};

// Takes the integer "Damage" a vehicle takes.
class FakeVehicle : public engine::Component {
  public:
    std::vector<int32_t> hits;
    void Damage(int32_t amount) { hits.push_back(amount); }
    static void reflect(engine::TypeBuilder<FakeVehicle>& t) { t.method("Damage", &FakeVehicle::Damage); }
};

// The soldier's animation controller: one state per pose, entered as the soldier's parameters say.
inline const char* kSoldierAnimator = R"({
  "parameters": [
    {"name": "Walk", "type": "bool"}, {"name": "Rifle", "type": "bool"},
    {"name": "Alert", "type": "trigger"}, {"name": "Alert_Anim", "type": "int"},
    {"name": "Run", "type": "trigger"}, {"name": "Cover", "type": "trigger"},
    {"name": "CoverType", "type": "int"}, {"name": "Attack", "type": "bool"},
    {"name": "EnemyType", "type": "int"}, {"name": "Hit", "type": "trigger"},
    {"name": "Hit_Anim", "type": "int"}, {"name": "Death", "type": "trigger"},
    {"name": "Death_Anim", "type": "int"}],
  "states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true}, {"name": "Alert"},
             {"name": "Run", "loop": true}, {"name": "Cover", "loop": true}, {"name": "Attack", "loop": true},
             {"name": "Hit"}, {"name": "Death"}],
  "transitions": [
    {"any_state": true, "to": "Death", "conditions": [{"parameter": "Death"}], "can_transition_to_self": true},
    {"any_state": true, "to": "Hit", "conditions": [{"parameter": "Hit"}], "can_transition_to_self": true},
    {"any_state": true, "to": "Cover", "conditions": [{"parameter": "Cover"}]},
    {"any_state": true, "to": "Alert", "conditions": [{"parameter": "Alert"}]},
    {"any_state": true, "to": "Run", "conditions": [{"parameter": "Run"}]},
    {"any_state": true, "to": "Attack", "conditions": [{"parameter": "Attack", "is": true}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "is": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "is": false}]}]
})";

// Parses the controller text afresh on each call, so a test can pass its own variant of the states
// and transitions.
inline engine::Asset<engine::AnimatorController> soldier_animator(
    const std::string& text = kSoldierAnimator) {
    auto parsed =
        engine::parse_controller(nlohmann::json::parse(text), "soldier.animator.json",
                                 [](const std::string& path) -> std::shared_ptr<const engine::AnimationClip> {
                                     // The states above name no clips, so this loader is not
                                     // needed for them; a text that does ask for a clip file fails
                                     // loudly here.
                                     throw engine::AssetError("no clip files in these tests: " + path);
                                 });
    return {"soldier.animator.json", std::make_shared<const engine::AnimatorController>(std::move(parsed))};
}

// Makes a short sawtooth without any file: 2205 samples at a rate of 22050 last 0.1 s. Each run of
// 50 samples climbs from -10000 to 49 * 400 - 10000 = 9600, well inside the 16-bit range.
inline engine::Asset<engine::AudioClip> tone(const std::string& name) {
    std::vector<int16_t> samples(2205);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
    return {name, std::make_shared<const engine::AudioClip>(name, 1, 22050, std::move(samples))};
}

// Callers fill this with designated initializers, such as `{.position = at, .stationary = true}`,
// which must follow the order of declaration, so reordering the fields breaks them. The defaults
// put an active rifle soldier 15 in front of the player at the origin.
struct SoldierOptions {
    ET type = ET::Rifle;
    CT cover = CT::Hide;
    engine::Vec3 position{0, 0, 15};
    bool walk = false;
    float walk_time = 0;
    bool stationary = false;
    engine::GameObject* destination = nullptr;
    // When false, the soldier is returned fully set up but still inactive, and the test activates
    // the object itself.
    bool active = true;
};

// Plain pointers into the world, which owns the objects. Copies refer to the same soldier, and
// none may be followed once its object has been destroyed.
struct Soldier {
    engine::GameObject* object = nullptr;
    Enemy_Controller* controller = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* marker = nullptr;  // the fifth child, marked on the HUD
    engine::GameObject* hand = nullptr;    // the grenade in the hand
    engine::ParticleSystem* flash = nullptr;
    // Holds the five weapons of the soldier's own type only, in pose order, so an index here is
    // the pose number.
    std::vector<engine::GameObject*> poses;

    // Lets a test read the controller's fields straight from the handle, as in `s->E_Health`.
    Enemy_Controller* operator->() const { return controller; }
    // The one pose weapon shown, or -1 when none or several are.
    int pose() const {
        int shown = -1;
        for (size_t i = 0; i < poses.size(); ++i) {
            if (!poses[i]->active_self()) continue;
            // A second active weapon ends the search with -2, while no active weapon leaves -1.
            // Weapon 3 alone gives 3; weapons 1 and 3 together give -2.
            if (shown >= 0) return -2;
            shown = static_cast<int>(i);
        }
        return shown;
    }
    engine::Vec3 position() const { return object->transform().position(); }
    std::string state() const { return animator->current_state_name(); }
};

// Member order matters: `world` is given the address of `prefs`, and `driver` a reference to
// `world`. Members are destroyed in reverse, so each outlives what points to it.
struct SoldierScene : ::testing::Test {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    static constexpr float kFrame = 0.02f;  // one frame is one physics step
    engine::HeadlessDriver driver{world, kFrame};
    engine::GameObject* player = nullptr;
    FakePlayer* player_controller = nullptr;
    engine::GameObject* aim = nullptr;  // the fixed node soldiers aim at
    Game_Controller* mission = nullptr;
    engine::OffScreenIndicator* indicator = nullptr;
    engine::Asset<engine::AnimatorController> animator = soldier_animator();
    std::vector<std::shared_ptr<engine::Template>> templates;

    SoldierScene() {
        register_enemy_types();
        engine::register_physics_components();
        engine::Registry::instance().add<FakePlayer>("playercontroller");
        engine::Registry::instance().add<FakeVehicle>("FakeVehicle");
        // These instances are static and would otherwise carry over from the scene of the previous
        // test.
        Game_Controller::Instance.reset();
        engine::OffScreenIndicator::Instance.reset();
        world.set_prefs(&prefs);
        // A fixed seed makes the world's random choices repeat from run to run.
        world.random().seed(12345);
        build_ground();
        // The mission controller only holds the level index and counts kills here: it is never
        // activated, so no level start runs, and the kill total is out of reach.
        engine::GameObject& holder = world.create_object("Game_Controller");
        holder.set_active(false);
        mission = &holder.add_component<Game_Controller>();
        // Ten entries keep level indices 0 to 9 within the vector.
        mission->Levels_Info.resize(10);
        mission->Total_No_ofEnemies = 1000;
        Game_Controller::Instance = mission;
        indicator = &world.create_object("Indicators").add_component<engine::OffScreenIndicator>();
        make_player({0, 0, 0});
    }
    // Runs before any member is destroyed, so the static instances are cleared while the objects
    // they refer to still exist.
    ~SoldierScene() override {
        Game_Controller::Instance.reset();
        engine::OffScreenIndicator::Instance.reset();
    }

    // Covers the square from -half to half with two triangles at height 0. The floor box is 1
    // thick and centred at -0.5, so its top also lies at 0: soldiers walk and collide on the same
    // plane. The default gives a 60 by 60 field, and positions outside it have no ground.
    void build_ground(float half = 30) {
        engine::NavGeometry g;
        g.add_triangle({-half, 0, -half}, {-half, 0, half}, {half, 0, half});
        g.add_triangle({-half, 0, -half}, {half, 0, half}, {half, 0, -half});
        auto& nav = world.extension<engine::NavWorld>();
        nav.set_cache_directory({});
        nav.set_geometry(std::move(g));
        nav.rebuild();
        engine::GameObject& floor = world.create_object("Floor");
        floor.transform().set_position({0, -0.5f, 0});
        floor.add_component<engine::BoxCollider>().set_size({2 * half, 1, 2 * half});
    }

    // The player's rig as the soldiers see it: a capsule, and the aim node at child 0 / 0 / 1.
    void make_player(const engine::Vec3& at) {
        player = &world.create_object("PlayerController");
        player->set_tag("Player");
        player->transform().set_position(at);
        auto& capsule = player->add_component<engine::CharacterController>();
        capsule.set_height(2);
        // With height 2 and the centre at 1, the capsule runs from the object's origin at the feet
        // up to 2.
        capsule.set_center({0, 1, 0});
        player_controller = &player->add_component<FakePlayer>();
        engine::GameObject& yaw = world.create_object("Yaw", player);
        engine::GameObject& pitch = world.create_object("Pitch", &yaw);
        pitch.transform().set_local_position({0, 1.6f, 0});
        // Must be created before the aim point: it takes child 0 of the pitch node and leaves 1
        // for `aim`.
        world.create_object("Camera", &pitch);
        aim = &world.create_object("AimPoint", &pitch);
        // Pitch sits 1.6 above the feet, so the aim point ends up at 1.6 - 0.4 = 1.2.
        aim->transform().set_local_position({0, -0.4f, 0});
    }

    // A template held by the test for as long as the scene lives.
    engine::Asset<engine::Template> keep(std::shared_ptr<engine::Template> t, const std::string& path) {
        templates.push_back(t);
        return {path, t};
    }

    // Without gravity the bullet keeps a straight line. The mass is a parameter because the same
    // force or impulse gives a lighter body more speed.
    engine::Asset<engine::Template> bullet_template(float mass = 0.5f) {
        auto t = std::make_shared<engine::Template>("Enemy_Bullet");
        t->root().add_component<engine::SphereCollider>().set_radius(0.05f);
        auto& body = t->root().add_component<engine::RigidBody>();
        body.set_mass(mass);
        body.set_use_gravity(false);
        t->root().add_component<Enemy_Bullet>();
        return keep(t, "templates/enemy_bullet.json");
    }

    // Built like the bullet, but with twice its collider radius and a fixed mass.
    engine::Asset<engine::Template> rocket_template() {
        auto t = std::make_shared<engine::Template>("Enemy_Rocket");
        t->root().add_component<engine::SphereCollider>().set_radius(0.1f);
        auto& body = t->root().add_component<engine::RigidBody>();
        body.set_mass(0.2f);
        body.set_use_gravity(false);
        t->root().add_component<Enemy_Rocket>();
        return keep(t, "templates/enemy_rocket.json");
    }

    // The thrown grenade: a collider switched off until it lands, and its blast as an inactive child.
    engine::Asset<engine::Template> grenade_template() {
        auto t = std::make_shared<engine::Template>("Enemy_Grenade");
        auto& collider = t->root().add_component<engine::SphereCollider>();
        collider.set_radius(0.08f);
        collider.set_enabled(false);
        t->root().add_component<engine::AudioSource>();
        auto& controller = t->root().add_component<Grenade_Controller>();
        engine::GameObject& blast = t->add_child(t->root(), "Explosion");
        blast.set_active(false);
        // The controller reaches its blast through this reference, which points at the template's
        // own child.
        controller.Explosion = &blast;
        return keep(t, "templates/enemy_grenade.json");
    }

    // Assembles a soldier in three stages: an inactive root with its components and child nodes,
    // then the controller's fields, then activation. Anything new that the controller reads at
    // creation belongs before the final `set_active`.
    Soldier soldier(const SoldierOptions& o = {}) {
        Soldier s;
        // Built inactive and activated once set up, as a level's soldiers are: creation reads the fields.
        engine::GameObject& root = world.create_object("Enemy");
        root.set_active(false);
        root.set_tag("Enemy");
        root.transform().set_position(o.position);
        s.object = &root;
        s.animator = &root.add_component<engine::Animator>();
        s.animator->controller = animator;
        s.agent = &root.add_component<engine::NavAgent>();
        root.add_component<engine::BoxCollider>();
        root.add_component<engine::AudioSource>();
        engine::GameObject& body = world.create_object("Body", &root);
        engine::GameObject& muzzle = world.create_object("Muzzle", &root);
        muzzle.transform().set_local_position({0.1f, 1.4f, 0.3f});
        s.flash = &muzzle.add_component<engine::ParticleSystem>();
        // Keeps activation from starting the flash, so a playing one comes from a later call.
        s.flash->play_on_awake = false;
        s.hand = &world.create_object("Hand", &root);
        s.hand->set_active(false);  // shown only in the grenade pose
        s.hand->transform().set_local_position({0.3f, 1.5f, 0});
        engine::GameObject& rocket_pos = world.create_object("RocketPos", &root);
        rocket_pos.transform().set_local_position({0.2f, 1.6f, 0.4f});
        // The fifth child of the root, after Body, Muzzle, Hand and RocketPos. An extra child
        // created earlier would shift it out of that place.
        s.marker = &world.create_object("Marker", &root);
        s.marker->transform().set_local_position({0, 2.2f, 0});

        Enemy_Controller& c = root.add_component<Enemy_Controller>();
        s.controller = &c;
        c.Enemy = o.type;
        c.Cover = o.cover;
        c.Walk = o.walk;
        c.Walk_Time = o.walk_time;
        c.StopMovement_Chk = o.stationary;
        c.Destination = o.destination;
        c.Rocket_Pos = &rocket_pos;
        // The same object as `s.hand`, so a test sees the hand grenade shown or hidden through the
        // handle.
        c.Grenade = s.hand;
        c.Enemy_Type.resize(4);
        // Fills all four type rows, not just the soldier's own, with five weapons each. Names join
        // row and pose: "Weapon13" is pose 3 of row 1.
        for (size_t k = 0; k < 4; ++k) {
            Enemy_Behavior& entry = c.Enemy_Type[k];
            for (int i = 0; i < 5; ++i) {
                engine::GameObject& w =
                    world.create_object("Weapon" + std::to_string(k) + std::to_string(i), &body);
                entry.Weapons.emplace_back(&w);
                // The numeric value of the type picks the row. A type beyond 3 would match none
                // and leave `poses` empty, making `pose()` return -1.
                if (k == static_cast<size_t>(o.type)) s.poses.push_back(&w);
            }
            // All rows share one particle system, so `s.flash` is the right one to watch whatever
            // the type.
            entry.Shooting_MuzzleParticles = s.flash;
        }
        // Comes last because the controller reads its fields on creation; a field set after this
        // could be missed.
        root.set_active(o.active);
        return s;
    }

    // A bare named object at a given place, which can serve as the `destination` of a soldier.
    engine::GameObject& marker(const std::string& name, const engine::Vec3& at) {
        engine::GameObject& o = world.create_object(name);
        o.transform().set_position(at);
        return o;
    }

    // Game time, which stands still while the time scale is 0.
    double now() const { return world.time().time; }
    // Converts seconds to the nearest whole number of frames: 1.9 s is 95 frames, and 0.5 s is 25.
    // It counts frames and not game time, so it still ends when the time scale is 0.
    void run_for(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        driver.step(frames);
    }
    // Steps until `done` holds (true) or `seconds` pass (false).
    bool run_until(const std::function<bool()>& done, double seconds) {
        return driver.run_until(done, static_cast<int>(seconds / kFrame + 0.5));
    }
};

// What a soldier is doing, read from its flags and its pose, once a frame.
inline std::string activity(const Soldier& s) {
    const Enemy_Controller& c = *s.controller;
    // Several flags can be set at once, so the order of these tests is the ranking: a soldier that
    // dies while shooting reads "dead", and one hit while alert reads "hit".
    if (c.Death) return "dead";
    if (c.Hit) return "hit";
    if (c.Shooting) return "attack";
    // Cover is recognised by the animator's state, not by a flag, so it depends on the state name
    // in the controller text.
    if (s.state() == "Cover") return "cover";
    // Running and standing alert share the `Alert` flag; the agent's speed tells them apart. The
    // exact comparison needs the speed to be set to that very constant.
    if (c.Alert && s.agent->speed == Enemy_Controller::kRunSpeed) return "run";
    if (c.Alert) return "alert";
    return c.Walk ? "walk" : "idle";
}

// The soldier's activities with the time each began.
struct Timeline {
    struct Entry {
        std::string what;
        double at;
        engine::Vec3 where;
    };
    std::vector<Entry> entries;

    // Call it once a frame. Only a change adds an entry: idle, idle, alert gives two, the second
    // stamped with the time and place of the first alert sample. Times are therefore exact only to
    // the sampling interval.
    void sample(const Soldier& s, double now) {
        const std::string what = activity(s);
        if (entries.empty() || entries.back().what != what) entries.push_back({what, now, s.position()});
    }
    // How long entry i lasted (to the next one).
    double length(size_t i) const { return entries.at(i + 1).at - entries.at(i).at; }
    std::string text() const {
        std::string out;
        char buffer[64];
        for (const Entry& e : entries) {
            std::snprintf(buffer, sizeof buffer, "%s@%.2f ", e.what.c_str(), e.at);
            out += buffer;
        }
        return out;
    }
};

}  // namespace test
