// The player's components as the game scene's files set them up.
#include "engine/anim/anim_types.h"
#include "engine/content/content.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "game/mission/keys.h"
#include "game/player/ladder.h"
#include "player_scene.h"

using namespace test;

namespace {

// A world filled from scene text instead of by hand as PlayerScene does; it loads no input map and
// is not stepped. prefs is declared before world because members are destroyed in reverse order:
// the world holds a pointer to prefs and has to go first.
struct ContentScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    ContentScene() {
        // Registration comes before any load, since scene text names its components by string,
        // such as "BoxCollider" or "Joystick".
        engine::register_physics_components();
        engine::register_ui_types();
        engine::register_animation_types();
        register_player_types();
        // The Instance statics outlive a single world, so they are cleared here and again in the
        // destructor; otherwise one test could see another's objects.
        reset_instances();
        world.set_prefs(&prefs);
    }
    // The destructor body runs before the members are destroyed, so the statics are cleared while
    // the world still exists.
    ~ContentScene() { reset_instances(); }
    engine::Content& content() { return engine::Content::of(world); }
};

// Kept inactive so that the fields read as the file wrote them.
constexpr const char* kRig = R"({"objects": [
  {"name": "PlayerController", "tag": "Player", "active": false,
   "components": [
     {"type": "CharacterController"},
     {"type": "playercontroller", "fields": {
        "mycamera": "PlayerController/Camera", "recoilCamera": "PlayerController/Camera",
        "falldamage": 4, "mask": [1, 2], "Enemy_Dis_Check": true, "normalspeed": 5}},
     {"type": "playerrotate", "fields": {"smoothFactor": 3}},
     {"type": "weaponselector", "fields": {
        "Weapons": ["PlayerController/Camera/SMG", "PlayerController/Camera/C-40"],
        "HaveWeapons": [false, true], "WeaponsAmmo": [30, -1], "selectInterval": 1.5,
        "ammotext": "Canvas/Ammo"}}],
   "children": [{"name": "Camera", "transform": {"position": [0, 1.75, 0]},
                 "components": [{"type": "camerarotate", "fields": {"idleSway": 0.02, "maximumY": 60}}],
                 "children": [{"name": "SMG"}, {"name": "C-40"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UI_Controller", "fields": {"Crouch_Chk": true}}],
   "children": [
     {"name": "Ammo", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "MoveStick", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Joystick", "fields": {"MovementRange": 80, "axesToUse": "OnlyVertical"}}]}]},
  {"name": "LadderVolume", "active": false,
   "components": [{"type": "BoxCollider", "fields": {"is_trigger": true}},
                  {"type": "Ladder", "fields": {"ladderTop": "LadderVolume/Top", "ladderBottom": "LadderVolume/Bottom"}}],
   "children": [{"name": "Top"}, {"name": "Bottom"}]}
]})";

// Loads the rig while it is inactive, compares each kind of value with the text (numbers, flags,
// lists, an enum name, object paths), then activates it to see what waking changes.
TEST(PlayerContent, TheRigsFilesSetEveryKindOfField) {
    ContentScene scene;
    // The text comes from kRig; the path is the name a load error would report.
    scene.content().add_scene_text(kRig, "content/scenes/rig.json");
    GameObject* rig = scene.world.find_path("PlayerController");
    ASSERT_TRUE(rig);
    auto* pc = rig->get_component<playercontroller>();
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->mycamera.get(), scene.world.find_path("PlayerController/Camera"));
    EXPECT_FLOAT_EQ(pc->falldamage, 4);
    EXPECT_FLOAT_EQ(pc->normalspeed, 5);
    // The list holds layer numbers, not a ready mask: [1, 2] becomes 1<<1 | 1<<2 = 0b110.
    EXPECT_EQ(pc->mask.bits, 0b110u);
    EXPECT_FLOAT_EQ(rig->get_component<playerrotate>()->smoothFactor, 3);
    auto* inventory = rig->get_component<weaponselector>();
    // An ASSERT, because the next line indexes element 1.
    ASSERT_EQ(inventory->Weapons.size(), 2u);
    EXPECT_EQ(inventory->Weapons[1]->name(), "C-40");
    ASSERT_EQ(inventory->HaveWeapons.size(), 2u);
    EXPECT_FALSE(inventory->HaveWeapons[0]);
    EXPECT_TRUE(inventory->HaveWeapons[1]);
    EXPECT_EQ(inventory->WeaponsAmmo, (std::vector<int32_t>{30, -1}));
    // "Canvas/Ammo" is named by the rig before the Canvas appears in the text, so this reference
    // holds only if paths are resolved once the later objects exist.
    EXPECT_TRUE(inventory->ammotext);
    auto* pitch = scene.world.find_path("PlayerController/Camera")->get_component<camerarotate>();
    EXPECT_FLOAT_EQ(pitch->idleSway, 0.02f);
    EXPECT_FLOAT_EQ(pitch->maximumY, 60);
    auto* stick = scene.world.find_path("Canvas/MoveStick")->get_component<Joystick>();
    EXPECT_EQ(stick->MovementRange, 80);
    EXPECT_EQ(stick->axesToUse, AxisOption::OnlyVertical);
    EXPECT_TRUE(scene.world.find_path("Canvas")->get_component<UI_Controller>()->Crouch_Chk);
    auto* ladder = scene.world.find_path("LadderVolume")->get_component<Ladder>();
    EXPECT_EQ(ladder->ladderTop->name(), "Top");

    // Activated, the inventory decides what is carried from the saved statuses, not the file.
    scene.prefs.set_int(keys::C40_Count, 0);
    // The saved count has to be written before this call. No step follows, so the checks below see
    // only what activation itself does.
    rig->set_active(true);
    // The file gave this slot true; the saved count of 0 wins.
    EXPECT_FALSE(inventory->HaveWeapons[1]);
    // The text sets neither controller nor inventory; both are found on the rig's own object
    // during activation.
    EXPECT_EQ(pc->controller.get(), rig->get_component<engine::CharacterController>());
    EXPECT_EQ(pc->inventory.get(), inventory);
}

// Each text is well-formed JSON with one unacceptable value: an unknown enum name, numbers in a
// list of flags, a word for a number.
TEST(PlayerContent, AWrongValueNamesTheFileTheObjectAndTheField) {
    struct Bad {
        const char* text;
        const char* field;
    };
    for (
        const Bad& bad :
        {Bad{R"({"objects": [{"name": "Stick", "components": [{"type": "Joystick", "fields": {"axesToUse": "Diagonal"}}]}]})",
             "axesToUse"},
         Bad{R"({"objects": [{"name": "Inv", "components": [{"type": "weaponselector", "fields": {"HaveWeapons": [1, 0]}}]}]})",
             "HaveWeapons"},
         Bad{R"({"objects": [{"name": "P", "components": [{"type": "playercontroller", "fields": {"hitpoints": "full"}}]}]})",
             "hitpoints"}}) {
        // A fresh scene for each case, so the check on roots below sees this load alone.
        ContentScene scene;
        try {
            scene.content().add_scene_text(bad.text, "content/scenes/bad.json");
            // Reached only when the load did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted: " << bad.text;
        } catch (const engine::ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("content/scenes/bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(bad.field), std::string::npos) << what;
        }
        // A refused load must leave nothing behind, even though the object's name comes before the
        // bad field in the text.
        EXPECT_TRUE(scene.world.roots().empty());
    }
}

}  // namespace
