#pragma once
// The armory of the menu's weapons panel: the catalogue (every item at its
// position, with its category panel, tag, cash price and upgrade prices), the
// screen's controls and message box, the catalogue's preview models on the
// menu's weapon display, and the player figure wearing what is equipped.
#include <string>
#include <vector>

#include "tools/levelgen/doc.h"

namespace levelgen {

struct CatalogueItem {
    std::string name;
    std::string tag;    // equipping one demotes the equipped item of the same tag
    int panel;          // the category panel that lists it
    int price;          // in cash
    std::vector<int> upgrade_prices;  // by upgrade level 0, 1, 2; empty: no upgrades
    std::string model;  // a weapon model kind (meshes), or "vest", "medkit", "grenade", "rocket"
};

// In catalogue order: the position of an item is its index.
const std::vector<CatalogueItem>& catalogue();

// The nine category tabs, by panel number: object name and caption.
struct CategoryTab {
    const char* name;
    const char* caption;
};
const std::vector<CategoryTab>& category_tabs();

namespace armory {
inline const char* const kArmory = "Canvas/Weapons_Panel/Armory";  // holds Weapon_Purchase
inline const char* const kMessage = "Canvas/Weapons_Panel/Message";
inline const char* const kFigure = "Menu_Camera/Figure";
inline const char* const kDisplay = "Menu_Camera/Weapon_Display";
// The list button of the item at `position`.
std::string item_button(int position);
}  // namespace armory

// The armory screen (a child of the weapons panel) and its message box.
Obj build_armory_screen();
Obj build_armory_message();
// The preview models under the weapon display, one per item, and the figure.
void add_catalogue_models(Obj& display);
Obj build_armory_figure();

}  // namespace levelgen
