#pragma once
// The menu scene (scene 0): a view over the compound (its scenery a file of its
// own, added after the first frame) with a weapon turning in front of it, the menu controller with its music and click, and the canvas
// with the six panels: exit confirmation, main menu, mission selection, level
// selection (with the level description and the loading view), settings, and
// the weapons panel that holds the armory.
#include "tools/levelgen/doc.h"

namespace levelgen {

namespace menu {
inline const char* const kScene = "scenes/menu.json";
// The light, sky and compound, added to the menu's scene after its first frame.
inline const char* const kScenery = "scenes/menu_scenery.json";
inline const char* const kMenu = "Menu";  // the object holding `Main`
inline const char* const kCanvas = "Canvas";
inline const char* const kWeaponsPanel = "Canvas/Weapons_Panel";
// Where the armory screen goes inside the weapons panel.
inline const char* const kArmory = "Canvas/Weapons_Panel/Armory";
}  // namespace menu

J build_menu_scene();
// The menu's animation clips and controllers.
void add_menu_assets(Files& files);

}  // namespace levelgen
