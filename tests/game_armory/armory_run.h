/*
 * Run brings up the scene at index 0 in a world of its own, without a window and with a loopback
 * audio device. From then on its actions go through tap, which clicks a path, turns a refused
 * click into an exception and steps the world once. Both show and expect_success are built from
 * tap, and the lookups throw when a path leads nowhere. The caller has to open the weapons panel
 * before using show, and has to call expect_success while the purchase's message is still up.
 */
#pragma once
// The real menu scene from content/ in a headless world over the given
// preferences, its controls tapped by path: for the programs that run the
// armory outside a test (the kill test's buyer, the benchmark).
#include <memory>
#include <stdexcept>
#include <string>

#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/headless.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/armory/weapon_purchase.h"

namespace armory_test {

inline const std::string kArmory = "Canvas/Weapons_Panel/Armory/";
inline const char* const kTabs[] = {"Primary_Weapon", "Secondary_Weapon", "Sniper_Weapon", "Heavy_Weapon", "Armor",
                             "Medikit",        "Special",          "Explosives",    "Elite"};

struct Run {
    // Held by reference and given to the world as a pointer, so the caller's Prefs must outlive
    // the Run.
    engine::Prefs& prefs;
    engine::World world;
    // Bound to world, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    engine::HeadlessDriver driver{world};

    explicit Run(engine::Prefs& p) : prefs(p) {
        engine::AudioDevice::set_shared(
            std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::loopback()));
        world.set_prefs(&prefs);
        world.extension<engine::Screen>().set_size(1280, 720);
        engine::Content& content = engine::Content::of(world);
        app::register_everything(content.assets());
        content.set_root(app::find_content_root());
        content.scenes().set_wait_for_reading(true);
        content.scenes().load_scene_now(0);
        driver.step();
    }
    void tap(const std::string& path) {
        engine::ControlResult result = engine::EventSystem::of(world).click(path);
        if (!result) throw std::runtime_error("tap " + path + ": " + result.message);
        driver.step();
    }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Weapon_Purchase& armory() { return *at(kArmory).get_component<Weapon_Purchase>(); }
    // `panel` indexes kTabs unchecked and must be 0 to 8. `position` counts through the whole
    // armory, not within the panel.
    void show(int panel, int position) {
        tap(std::string("Canvas/Weapons_Panel/Tabs/") + kTabs[panel]);
        tap(kArmory + "Panels/Panel_" + std::to_string(panel) + "/Item_" + std::to_string(position));
    }
    // The message box after a purchase: success, closed again.
    void expect_success(const std::string& what) {
        const std::string title = at("Canvas/Weapons_Panel/Message/Box/Title").get_component<engine::Text>()->text;
        if (!at("Canvas/Weapons_Panel/Message").active_in_hierarchy() || title != "CONGRATULATIONS") {
            throw std::runtime_error(what + ": the armory showed \"" + title + "\"");
        }
        tap("Canvas/Weapons_Panel/Message/Box/OK");
    }
};

}  // namespace armory_test
