// A soldier written as level content: its fields set by name from a scene file, its templates and
// animation controller loaded as assets, and the clip events of its animations calling its
// operations by name.
#include <filesystem>
#include <fstream>

#include "engine/anim/anim_assets.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/register.h"
#include "engine/content/content.h"
#include "engine/nav/nav_types.h"
#include "engine/render/render_types.h"
#include "soldier_scene.h"

using engine::GameObject;
using engine::Vec3;

namespace {

const char* kBulletFile = R"({"root": {"name": "Enemy_Bullet", "components": [
    {"type": "SphereCollider", "fields": {"radius": 0.05}},
    {"type": "RigidBody", "fields": {"mass": 0.5, "use_gravity": false}},
    {"type": "Enemy_Bullet"}]}})";

// Explosion is given as a path that starts at the template's own root name, so renaming the root
// or the child means changing the path too. The collider and the Explosion child both start
// switched off.
const char* kGrenadeFile = R"({"root": {"name": "Enemy_Grenade",
    "components": [
      {"type": "SphereCollider", "enabled": false, "fields": {"radius": 0.08}},
      {"type": "AudioSource"},
      {"type": "Grenade_Controller", "fields": {"Explosion": "Enemy_Grenade/Explosion"}}],
    "children": [{"name": "Explosion", "active": false}]}})";

// A soldier with the skeleton the shipped clips move and the five pose weapons.
std::string soldier_scene(const std::string& extra_field = "") {
    // One loop fills both lists so that each weapon reference has its object. For i = 0 it adds
    // "Enemy/Body/W0" and {"name": "W0"} with no separator; later values put a comma in front.
    std::string weapons;
    std::string weapon_objects;
    for (int i = 0; i < 5; ++i) {
        weapons += std::string(i ? ", " : "") + "\"Enemy/Body/W" + std::to_string(i) + "\"";
        weapon_objects += std::string(i ? ", " : "") + "{\"name\": \"W" + std::to_string(i) + "\"}";
    }
    // extra_field goes in ahead of the first field, so a text that is not empty must end with its
    // own comma. The soldier needs five children, the fifth being its mark on the HUD, so Marker
    // has to stay fifth in the list.
    return R"({"objects": [
      {"name": "CoverPoint", "transform": {"position": [4, 0, 6]}},
      {"name": "Enemy", "tag": "Enemy", "transform": {"position": [-3, 0, 14]},
       "components": [
         {"type": "Animator", "fields": {"controller": "anim/soldier/soldier.animator.json"}},
         {"type": "NavAgent"}, {"type": "BoxCollider"}, {"type": "AudioSource"},
         {"type": "Enemy_Controller", "fields": {)" +
           extra_field + R"(
           "Enemy": "Rifle", "Cover": "Sit", "Destination": "CoverPoint", "Walking_Radius": 8,
           "Bullet": "templates/enemy_bullet.json", "GrenadeToThrow": "templates/enemy_grenade.json",
           "Grenade": "Enemy/Hand", "Rocket_Pos": "Enemy/RocketPos",
           "Enemy_Type": [{"ET_Element": "Shotgun"},
                          {"ET_Element": "Rifle", "Weapons": [)" +
           weapons + R"(], "Shooting_MuzzleParticles": "Enemy/Muzzle"},
                          {"ET_Element": "Rocket"}, {"ET_Element": "Sniper"}]}}],
       "children": [
         {"name": "Body", "children": [)" +
           weapon_objects + R"(,
           {"name": "Hips", "children": [
             {"name": "Leg_L", "children": [{"name": "Shin_L"}]},
             {"name": "Leg_R", "children": [{"name": "Shin_R"}]},
             {"name": "Torso", "children": [
               {"name": "Arm_L", "children": [{"name": "Forearm_L"}]},
               {"name": "Arm_R", "children": [{"name": "Forearm_R"}]},
               {"name": "Head"}]}]}]},
         {"name": "Muzzle", "transform": {"position": [0.1, 1.4, 0.3]},
          "components": [{"type": "ParticleSystem", "fields": {"play_on_awake": false}}]},
         {"name": "Hand", "active": false, "transform": {"position": [0.3, 1.5, 0]}},
         {"name": "RocketPos"},
         {"name": "Marker", "transform": {"position": [0, 2.2, 0]}}]}]})";
}

// Gives each test a content directory of its own on disk and points the world's content system at
// it. No scene is added here, so a test can choose the scene text.
struct SoldierContent : test::SoldierScene {
    std::filesystem::path root;
    engine::Content& content = engine::Content::of(world);

    // Types, files and loaders are all set up before a scene is added, because the scene gives its
    // component types by name and its animator and templates by path.
    SoldierContent() {
        engine::register_animation_types();
        engine::register_navigation_types();
        engine::register_render_types();
        // The test's name is part of the directory name, which keeps two tests of this fixture
        // from sharing files.
        root = std::filesystem::temp_directory_path() /
               ("soldier_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The soldier's own controller and clips, as the game ships them, so their events are tested.
        std::filesystem::create_directories(root / "anim");
        // copy makes anim/soldier itself but needs the parent to exist, hence the line before.
        // Without the recursive option it takes the files directly in the directory and leaves
        // subdirectories out.
        std::filesystem::copy(std::filesystem::path(SHIPPED_CONTENT) / "anim/soldier", root / "anim/soldier");
        std::filesystem::create_directories(root / "templates");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(root / "templates/enemy_bullet.json") << kBulletFile;
        std::ofstream(root / "templates/enemy_grenade.json") << kGrenadeFile;
        content.set_root(root);
        engine::add_animation_loaders(content.assets());
        engine::register_audio(content.assets());
    }
    ~SoldierContent() override { std::filesystem::remove_all(root); }

    // Adds the standard scene and returns its soldier before any frame has run; callers step once
    // before they look at derived values. The check is an EXPECT because the fatal kind needs a
    // function that returns void.
    Enemy_Controller& load() {
        content.add_scene_text(soldier_scene(), "scenes/soldier.json");
        GameObject* enemy = world.find("Enemy");
        EXPECT_NE(enemy, nullptr);
        return *enemy->get_component<Enemy_Controller>();
    }
};

TEST_F(SoldierContent, FieldsComeFromTheFileByName) {
    Enemy_Controller& c = load();
    driver.step();
    EXPECT_EQ(c.Enemy, ET::Rifle);
    EXPECT_EQ(c.Cover, CT::Sit);
    // These two numbers are not in the file but follow from the named values: Rifle has index 1
    // among the types and so number 2.
    EXPECT_EQ(c.Cover_Num, 2);
    EXPECT_EQ(c.Enemy_Num, 2);
    EXPECT_EQ(c.Walking_Radius, 8);
    EXPECT_EQ(c.Destination.get(), world.find("CoverPoint"));
    // The scene file does not name the player, so this reference was filled in without it.
    EXPECT_EQ(c.Player.get(), player);
    ASSERT_EQ(c.Enemy_Type.size(), 4u);
    EXPECT_EQ(c.Enemy_Type[1].ET_Element, "Rifle");
    ASSERT_EQ(c.Enemy_Type[1].Weapons.size(), 5u);
    EXPECT_EQ(c.Enemy_Type[1].Weapons[0]->name(), "W0");
    EXPECT_EQ(c.Enemy_Type[1].Shooting_MuzzleParticles->game_object().name(), "Muzzle");
    EXPECT_TRUE(c.Bullet);
    EXPECT_TRUE(c.GrenadeToThrow);
    // Idle pose shown, the others hidden.
    EXPECT_TRUE(c.Enemy_Type[1].Weapons[0]->active_self());
    EXPECT_FALSE(c.Enemy_Type[1].Weapons[3]->active_self());
}

TEST_F(SoldierContent, AMisspeltFieldIsNamedWithItsFileAndObject) {
    try {
        // The inserted text brings its own trailing comma, so the JSON stays valid and the unknown
        // name is what gets refused.
        content.add_scene_text(soldier_scene(R"("E_Helth": 5,)"), "scenes/soldier.json");
        FAIL() << "the file was accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), "scenes/soldier.json");
        EXPECT_EQ(e.object(), "Enemy");
        EXPECT_NE(std::string(e.what()).find("E_Helth"), std::string::npos) << e.what();
    }
    // A refused scene must not leave its soldier half built in the world.
    EXPECT_EQ(world.find("Enemy"), nullptr);
}

TEST_F(SoldierContent, ClipEventsShootThrowAndEndHitReactions) {
    Enemy_Controller& c = load();
    driver.step();
    c.Alert_Enemy();
    // The soldier works up to a throw over its rounds of cover and attack, so up to 150 s are
    // allowed. The loop ends on the frame a grenade is first seen, so the hits checked below had
    // landed by then.
    bool thrown = false;
    for (int i = 0; i < static_cast<int>(150 / kFrame) && !thrown; ++i) {
        driver.step();
        world.visit_active([&](GameObject& o) {
            if (o.get_component<Grenade_Controller>()) thrown = true;
        });
    }
    // Bullets from the attack clip's events reached the player, each of the soldier's damage.
    ASSERT_FALSE(player_controller->hits.empty());
    EXPECT_FLOAT_EQ(player_controller->hits[0], c.Damage_V);
    // The throw clip's event released a grenade from the hand.
    EXPECT_TRUE(thrown);
    // Grenade is the Hand object, which starts inactive and is shown for the throw pose. Hidden
    // again means the throw also put it away.
    EXPECT_FALSE(c.Grenade->active_self());

    // A hit reaction ends by the hit clip's own event, and the soldier fights back at once.
    c.Damage(10);
    // A hit takes two fifths of its amount, here 4 health, so the soldier lives to play the
    // reaction.
    EXPECT_TRUE(c.Hit);
    // The test does not call After_Hit itself; clearing Hit within 1 s is left to the clip.
    ASSERT_TRUE(run_until([&] { return !c.Hit; }, 1));
    EXPECT_TRUE(c.Shooting);
}

}  // namespace
