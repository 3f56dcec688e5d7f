/*
 * Builds the menu's armory as scene objects, all driven by one list of items. An item's index in
 * that list is its identity: it names the item's button, is the argument the button sends, and is
 * its place in the model and price arrays of Weapon_Purchase. The screen refers to its controls,
 * the message box, the preview models and the figure by path strings, so the four builders depend
 * on each other only through object names and the path constants. Renaming an object means
 * changing its path too, and the compiler notices no mismatch.
 */
#include "tools/levelgen/armory.h"

#include <stdexcept>

#include "tools/levelgen/meshes.h"
#include "tools/levelgen/ui.h"

namespace levelgen {

namespace {

// Colours shared by the builders below. Three-number colours leave the fourth value to color();
// kUniform is the tint for the figure's clothed parts, while its head gets none.
const J kWhite = color(1, 1, 1, 0.95);
const J kGold = color(0.93, 0.78, 0.3);
const J kDark = color(0.06, 0.08, 0.07, 0.86);
const J kOlive = color(0.3, 0.36, 0.22, 0.95);
const J kRed = color(0.8, 0.16, 0.12, 0.95);
const J kGrey = color(0.32, 0.33, 0.31, 0.95);
const J kUniform = color(0.36, 0.4, 0.3);

// Takes exactly three prices, so an item with upgrades cannot be listed with one missing; items
// without upgrades use {} instead.
std::vector<int> ups(int a, int b, int c) { return {a, b, c}; }

}  // namespace

// Order matters: a new item put in the middle renumbers every item after it, and with them the
// button names, click arguments and array places. M-1911 is at 8 because eight primaries come
// before it. Names must be unique as well, since they name the preview and worn objects that the
// paths look for. The panel number must have an entry in category_tabs(), or no list shows the
// item.
const std::vector<CatalogueItem>& catalogue() {
    static const std::vector<CatalogueItem> items = {
        // Panel 0: primary weapons.
        {"SMG", "Primary", 0, 1500, ups(500, 900, 1400), "smg"},
        {"AK-74", "Primary", 0, 3500, ups(800, 1300, 1900), "ak"},
        {"CS_125", "Primary", 0, 2500, ups(600, 1000, 1500), "smg"},
        {"ABR-45", "Primary", 0, 4500, ups(900, 1400, 2100), "rifle"},
        {"MS-122", "Primary", 0, 3000, ups(700, 1100, 1700), "smg"},
        {"AUG-65", "Primary", 0, 6000, ups(1100, 1700, 2500), "rifle"},
        {"AS-33", "Primary", 0, 5500, ups(1000, 1600, 2400), "rifle"},
        {"SCAR-22", "Primary", 0, 7500, ups(1300, 2000, 3000), "rifle"},
        // Panel 1: secondary weapons.
        {"M-1911", "Secondary", 1, 800, ups(300, 600, 1000), "pistol"},
        {"JH-52", "Secondary", 1, 2000, ups(500, 900, 1400), "revolver"},
        {"DG-66", "Secondary", 1, 2800, ups(600, 1000, 1500), "pistol"},
        {"RT-21", "Secondary", 1, 6500, ups(1100, 1700, 2500), "energy"},
        {"CB-34", "Secondary", 1, 5000, ups(900, 1500, 2200), "crossbow"},
        {"LB-VORTOX", "Secondary", 1, 8000, ups(1400, 2100, 3100), "energy"},
        {"SG-711", "Secondary", 1, 4000, ups(800, 1300, 1900), "rifle"},
        {"FT-FF", "Secondary", 1, 9000, ups(1500, 2300, 3400), "flamer"},
        // Panel 2: sniper rifles.
        {"RSA-SNIPER", "Sniper", 2, 6000, ups(1100, 1700, 2500), "sniper"},
        {"M4-SNIPER", "Sniper", 2, 8000, ups(1400, 2100, 3100), "sniper"},
        {"T91-SNIPER", "Sniper", 2, 10000, ups(1700, 2600, 3800), "sniper"},
        {"M44-SNIPER", "Sniper", 2, 12500, ups(2100, 3200, 4700), "sniper"},
        // Panel 3: heavy weapons.
        {"SHOTGUN", "Heavy", 3, 4000, ups(800, 1300, 1900), "shotgun"},
        {"HMG-900", "Heavy", 3, 9000, ups(1500, 2300, 3400), "mg"},
        {"DHMG-1000", "Heavy", 3, 14000, ups(2300, 3500, 5200), "minigun"},
        {"RPG-80", "Heavy", 3, 11000, ups(1900, 2900, 4300), "launcher"},
        // Panel 4: armour, weakest first; panel 5: medical kits, smallest first.
        {"AR-1 (20% - Bullet Damage)", "Armor", 4, 1000, {}, "vest"},
        {"AR-2 (40% - Bullet Damage)", "Armor", 4, 2000, {}, "vest"},
        {"AR-3 (50% - Bullet Damage)", "Armor", 4, 3000, {}, "vest"},
        {"MD-1 (25% Health Recovery)", "Medikit", 5, 1000, {}, "medkit"},
        {"MD-2 (50% Health Recovery)", "Medikit", 5, 1800, {}, "medkit"},
        {"MD-3 (75% Health Recovery)", "Medikit", 5, 2500, {}, "medkit"},
        // Panel 6: a real-money shotgun, grenades and rockets; 7: remote and fire bombs;
        // 8: the real-money rifles and launcher.
        {"REMINGTON-1100 SHOTGUN", "Heavy", 6, 15000, {}, "shotgun"},
        {"MK-2 Grenade", "Grenades", 6, 300, {}, "grenade"},
        {"ROCKET", "RPGS", 6, 600, {}, "rocket"},
        {"C-40", "Explosives", 7, 700, {}, "c40"},
        {"MOLOTOV", "Explosives", 7, 400, {}, "molotov"},
        {"AK-47 Assault Rifle", "Primary", 8, 16000, {}, "ak"},
        {"M4-A1 Assault Rifle", "Primary", 8, 18000, {}, "rifle"},
        {"AK-9 Rifle", "Primary", 8, 20000, {}, "ak"},
        {"MRO-A Launcher", "Heavy", 8, 22000, {}, "launcher"},
    };
    // The list is made on the first call and lives until the program ends, so references into it
    // stay good.
    return items;
}

// The number of tabs is also the number of category panels built and of paths in
// Weapon_Selection_Panels. A tab's index is the panel number the items carry, so Armor at 4 goes
// with the items whose panel is 4.
const std::vector<CategoryTab>& category_tabs() {
    static const std::vector<CategoryTab> tabs = {
        {"Primary_Weapon", "PRIMARY"}, {"Secondary_Weapon", "SECONDARY"}, {"Sniper_Weapon", "SNIPERS"},
        {"Heavy_Weapon", "HEAVY"},     {"Armor", "ARMOUR"},               {"Medikit", "MEDIKITS"},
        {"Special", "SPECIAL"},        {"Explosives", "EXPLOSIVES"},      {"Elite", "ELITE"},
    };
    return tabs;
}

namespace armory {
// The path must match the names category_panel gives: position 8 yields
// Canvas/Weapons_Panel/Armory/Panels/Panel_1/Item_8.
std::string item_button(int position) {
    // at() throws std::out_of_range for a position outside the catalogue; a negative one becomes a
    // huge size_t and throws as well.
    const CatalogueItem& item = catalogue().at(static_cast<size_t>(position));
    return std::string(kArmory) + "/Panels/Panel_" + std::to_string(item.panel) + "/Item_" + std::to_string(position);
}
}  // namespace armory

namespace {

// One click entry calling a method on the armory object. A null argument leaves the key out, but
// the number 0 is not null, so the first item's button still sends its position.
J on_armory(const std::string& method, J argument = J()) {
    J b = J::object();
    b["target"] = armory::kArmory;
    b["method"] = method;
    if (!argument.is_null()) b["argument"] = std::move(argument);
    return b;
}

Obj label(const std::string& name, const J& where, const std::string& words, int size, const J& colour,
          const char* alignment = "MiddleCenter") {
    // The chained calls work on a temporary, so the move lets the result take over its contents
    // instead of copying them; the temporary lives until the return value is made.
    return std::move(Obj(name).comp("RectTransform", where).comp("Text", ui::text(words, size, colour, alignment)));
}

// The caption is always a child called Label filling the button. The armory screen relies on that
// name when it points Weapon_Btn_Text at Info/Buy_Equip/Label.
Obj button(const std::string& name, const J& where, const J& colour, const std::string& caption, int size, J clicks) {
    Obj b(name);
    J fields = J::object();
    fields["on_click"] = std::move(clicks);
    b.comp("RectTransform", where).comp("Image", ui::sliced(colour, true)).comp("Button", fields);
    b.child(label("Label", ui::stretch(), caption, size, kWhite));
    return b;
}

// One category panel: the list of its items, each showing its item when tapped.
Obj category_panel(int panel) {
    Obj p("Panel_" + std::to_string(panel));
    // Only panel 0 starts active, which agrees with add_catalogue_models, where only item 0 starts
    // shown.
    if (panel != 0) p.inactive();
    p.comp("RectTransform", ui::rect(0, 0.5, 110, 0, 200, 400));
    int row = 0;
    for (size_t i = 0; i < catalogue().size(); ++i) {
        const CatalogueItem& item = catalogue()[i];
        if (item.panel != panel) continue;
        // The position counts through the whole catalogue, while row counts only this panel's
        // items. The first button of panel 1 is therefore Item_8 in row 0, and sends 8 and
        // "M-1911".
        const int position = static_cast<int>(i);
        J clicks = J::array({on_armory("Weapon_Pressed", position), on_armory("Weapon_NametoShow", item.name)});
        // Rows are 48 apart for buttons 44 high. The eighth row is placed at -360 in a list 400
        // high; a ninth would be at -408, past its end, so a panel has room for eight items.
        p.child(button("Item_" + std::to_string(position), ui::rect(0.5, 1, 0, -24 - row * 48, 196, 44), kGrey,
                       item.name, 13, std::move(clicks)));
        ++row;
    }
    return p;
}

std::string path(const std::string& rest) { return std::string(armory::kArmory) + "/" + rest; }

}  // namespace

// Works in two halves: first the controls, then the Weapon_Purchase fields holding the paths to
// them. The result has to be placed under Canvas/Weapons_Panel, because every path starts from
// armory::kArmory and not from this object.
Obj build_armory_screen() {
    Obj a("Armory");
    a.comp("RectTransform", ui::rect(0.5, 0.5, -210, -40, 600, 400)).comp("Image", ui::sliced(kDark, false));

    Obj panels("Panels");
    panels.comp("RectTransform", ui::stretch());
    for (size_t i = 0; i < category_tabs().size(); ++i) panels.child(category_panel(static_cast<int>(i)));
    a.child(std::move(panels));

    // The item on show: its name, status or price, count, and what can be done with it.
    Obj info("Info");
    info.comp("RectTransform", ui::rect(1, 0.5, -195, 0, 370, 400));
    info.child(label("Title", ui::rect(0.5, 1, 0, -34, 360, 44), "", 24, kGold));
    info.child(label("Status", ui::rect(0.5, 1, 0, -78, 360, 34), "", 22, kWhite));
    info.child(label("Count", ui::rect(0.5, 1, 0, -112, 360, 30), "", 20, kWhite));
    Obj buy = button("Buy_Equip", ui::rect(0.5, 1, 0, -170, 220, 58), kRed, "Buy", 28,
                     J::array({on_armory("Buy_Equip_Weapon")}));
    info.child(std::move(buy));
    // Takes the same place as Buy_Equip and starts inactive, so the two do not overlap at the
    // start; whatever shows one has to hide the other.
    Obj count_buy = button("Buy_Count", ui::rect(0.5, 1, 0, -170, 220, 58), kRed, "BUY", 28,
                           J::array({on_armory("Buy_Grenade_RPG")}));
    count_buy.inactive();
    info.child(std::move(count_buy));
    Obj upgrade = button("Upgrade", ui::rect(0.5, 1, 0, -240, 220, 52), kOlive, "UPGRADE", 24,
                         J::array({on_armory("Upgrade_Weapon")}));
    upgrade.inactive();
    info.child(std::move(upgrade));
    // Buying with money the items that are sold for it (where the upgrade button would be: those
    // items never show upgrades).
    Obj money = button("Buy_Money", ui::rect(0.5, 1, 0, -240, 220, 52), kGold, "BUY WITH MONEY", 20,
                       J::array({on_armory("Call_InApp")}));
    money.inactive();
    info.child(std::move(money));
    Obj price = label("Upgrade_Price", ui::rect(0.5, 1, 0, -284, 360, 30), "", 20, kGold);
    price.inactive();
    info.child(std::move(price));
    Obj box("Upgrade_Box");
    box.inactive();
    box.comp("RectTransform", ui::rect(0.5, 1, 0, -318, 260, 20)).comp("Image", ui::sliced(color(0.2, 0.22, 0.2, 0.95), false));
    J fill = ui::image(kGold);
    fill["type"] = "Filled";
    fill["fill_method"] = "Horizontal";
    // The bar starts empty; Upgrade_Bar below points at this Fill object, not at the box around
    // it.
    fill["fill_amount"] = 0;
    box.child(Obj("Fill").comp("RectTransform", ui::stretch()).comp("Image", fill));
    info.child(std::move(box));
    info.child(label("Cash_Caption", ui::rect(0.5, 0, -60, 26, 140, 34), "CASH:", 22, kWhite, "MiddleRight"));
    info.child(label("Cash", ui::rect(0.5, 0, 80, 26, 140, 34), "", 22, kGold, "MiddleLeft"));
    a.child(std::move(info));

    J f = J::object();
    J panel_paths = J::array();
    // Panel paths go in by panel number, so index 4 is the armour list.
    for (size_t i = 0; i < category_tabs().size(); ++i) panel_paths.push_back(path("Panels/Panel_" + std::to_string(i)));
    f["Weapon_Selection_Panels"] = panel_paths;
    J models = J::array(), body = J::array(), prices = J::array(), upgrades = J::array();
    for (const CatalogueItem& item : catalogue()) {
        // Models and prices get one entry per item without exception, which keeps their indexes
        // equal to catalogue positions.
        models.push_back(std::string(armory::kDisplay) + "/" + item.name);
        prices.push_back(item.price);
        if (!item.upgrade_prices.empty()) {
            // Items without upgrades are left out, so this list cannot be read by position; each
            // entry carries the weapon's name instead.
            upgrades.push_back(J{{"Weapon_Name", item.name}, {"Upgrade_Prices", item.upgrade_prices}});
        }
        // The same test decides in build_armory_figure which items get a worn object; change both
        // together, or a path here will name an object that does not exist. Grenades, rockets and
        // bombs, positions 31 to 34, are left out, so this list is shorter than the catalogue:
        // AK-47 Assault Rifle is at position 35 but at index 31 here.
        if (item.panel <= 5 || item.tag == "Primary" || item.tag == "Heavy") {
            body.push_back(std::string(armory::kFigure) + "/Body/" + item.name);
        }
    }
    f["Weapon_Models"] = models;
    f["Weapon_on_Body"] = body;
    f["Weapon_Status_Btn"] = path("Info/Buy_Equip");
    f["Wepon_Upgrade_Btn"] = path("Info/Upgrade");
    f["Grenade_Buy_Btn"] = path("Info/Buy_Count");
    f["Weapon_Upgrade_Price"] = path("Info/Upgrade_Price");
    f["upgrade_Box"] = path("Info/Upgrade_Box");
    f["Weapon_Title"] = path("Info/Title");
    f["Weapon_Status"] = path("Info/Status");
    f["Weapon_Btn_Text"] = path("Info/Buy_Equip/Label");
    f["Gernade_Count"] = path("Info/Count");
    f["Cash_Txt"] = J::array({path("Info/Cash")});
    f["Weapons_Upgrades"] = upgrades;
    f["Weapon_Prices"] = prices;
    f["Upgrade_Bar"] = path("Info/Upgrade_Box/Fill");
    f["MSG_PANEL"] = armory::kMessage;
    f["Msg_Title"] = std::string(armory::kMessage) + "/Box/Title";
    f["Msg_Txt"] = std::string(armory::kMessage) + "/Box/Text";
    f["Figure"] = armory::kFigure;
    f["InApp_Btn"] = path("Info/Buy_Money");
    a.comp("Weapon_Purchase", f);
    return a;
}

// Starts inactive with empty title and text, which Weapon_Purchase reaches through Msg_Title and
// Msg_Txt. The object names Message, Box, Title and Text are part of those paths. The OK button
// calls Close_Msg on the armory object, not on the message.
Obj build_armory_message() {
    Obj m("Message");
    m.inactive();
    m.comp("RectTransform", ui::stretch()).comp("Image", ui::image(color(0, 0, 0, 0.5), "", true));
    Obj box("Box");
    box.comp("RectTransform", ui::rect(0.5, 0.5, 0, 0, 640, 280)).comp("Image", ui::sliced(kDark, true));
    box.child(label("Title", ui::rect(0.5, 1, 0, -50, 600, 56), "", 36, kGold));
    box.child(label("Text", ui::rect(0.5, 0.5, 0, 10, 600, 70), "", 22, kWhite));
    box.child(button("OK", ui::rect(0.5, 0, 0, 55, 200, 66), kOlive, "OK", 30, J::array({on_armory("Close_Msg")})));
    m.child(std::move(box));
    return m;
}

namespace {

// Without a tint the color key is left out altogether. The default material can be replaced by the
// caller, as add_catalogue_models does.
J renderer(const std::string& mesh, const J& tint = J()) {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = "builtin/default";
    if (!tint.is_null()) r["color"] = tint;
    return r;
}

// The grenade's mesh belongs to the soldier meshes; every other kind, the vest and medkit
// included, is looked up among the weapon meshes.
std::string model_mesh(const std::string& kind) {
    return kind == "grenade" ? soldier_mesh("grenade") : weapon_mesh(kind);
}

}  // namespace

// Each model is named after its item, since Weapon_Models looks for it as the display's path plus
// that name. The display passed in must therefore be the object at armory::kDisplay.
void add_catalogue_models(Obj& display) {
    for (size_t i = 0; i < catalogue().size(); ++i) {
        const CatalogueItem& item = catalogue()[i];
        Obj m(item.name);
        m.tag(item.tag);
        if (i != 0) m.inactive();
        // Models lie along +Z; a quarter turn shows them side-on. The small ones are shown larger.
        m.yaw(90);
        if (item.model == "grenade") m.scale({3, 3, 3});
        if (item.model == "c40" || item.model == "molotov") m.scale({2.2, 2.2, 2.2});
        J model = renderer(model_mesh(item.model));
        model["material"] = kGunMaterial;  // the finish the player's own weapons have
        m.comp("MeshRenderer", model);
        display.child(std::move(m));
    }
}

Obj build_armory_figure() {
    Obj figure("Figure");
    figure.inactive();
    // Right of the armory's controls, level with the camera's downward tilt, facing it.
    figure.pos({2.35, -0.25, 4.4}).rot({-16, 0, 0});
    // The worn items hang below this object beside the limbs, so they turn with the figure, and
    // Weapon_on_Body finds them under Figure/Body.
    Obj body("Body");
    body.yaw(200);
    body.child(Obj("Torso").pos({0, 0.05, 0}).comp("MeshRenderer", renderer(soldier_mesh("torso"), kUniform)));
    body.child(Obj("Head").pos({0, 0.63, 0}).comp("MeshRenderer", renderer(soldier_mesh("head"))));
    for (double x : {-0.265, 0.265}) {
        Obj arm(x < 0 ? "Arm_L" : "Arm_R");
        // The sign of x picks both the name and the tilt, which makes the arms mirror each other:
        // -8 degrees at -0.265, 8 at 0.265. The forearm is a child, so it follows the tilt.
        arm.pos({x, 0.52, 0}).rot({0, 0, x < 0 ? -8.0 : 8.0}).comp("MeshRenderer", renderer(soldier_mesh("upper_arm"), kUniform));
        arm.child(Obj("Forearm").pos({0, -0.29, 0}).comp("MeshRenderer", renderer(soldier_mesh("forearm"), kUniform)));
        body.child(std::move(arm));
    }
    for (double x : {-0.1, 0.1}) {
        Obj leg(x < 0 ? "Leg_L" : "Leg_R");
        leg.pos({x, 0, 0}).comp("MeshRenderer", renderer(soldier_mesh("thigh"), kUniform));
        // The shin's position is relative to the thigh: 0.46 below it.
        leg.child(Obj("Shin").pos({0, -0.46, 0}).comp("MeshRenderer", renderer(soldier_mesh("shin"), kUniform)));
        body.child(std::move(leg));
    }
    // Where each kind of item is worn: primary across the chest, secondary on the thigh, sniper
    // and heavy on the back, armour over the torso, the kit on the belt.
    struct Worn {
        V3 position, rotation;
    };
    auto worn = [](const CatalogueItem& item) -> Worn {
        if (item.tag == "Primary") return {{0, 0.3, 0.22}, {0, 90, 30}};
        if (item.tag == "Secondary") return {{0.24, -0.08, 0.06}, {80, 0, 0}};
        if (item.tag == "Sniper") return {{0, 0.32, -0.2}, {0, 90, -40}};
        if (item.tag == "Heavy") return {{0, 0.3, -0.24}, {0, 90, 40}};
        if (item.tag == "Armor") return {{0, 0.05, 0}, {0, 0, 0}};
        // Of the items that pass the test in the loop below, only the medical kits get this far.
        return {{-0.2, 0.02, 0.15}, {0, 0, 0}};
    };
    for (const CatalogueItem& item : catalogue()) {
        if (!(item.panel <= 5 || item.tag == "Primary" || item.tag == "Heavy")) continue;
        // The place depends on the tag alone, so all items of one tag share it; the heavy shotgun
        // sits exactly where HMG-900 does.
        const Worn w = worn(item);
        Obj o(item.name);
        // Every worn item starts hidden, as does the figure itself, so showing one takes both
        // being active.
        o.inactive().pos(w.position).rot(w.rotation);
        o.comp("MeshRenderer", renderer(model_mesh(item.model)));
        body.child(std::move(o));
    }
    figure.child(std::move(body));
    return figure;
}

}  // namespace levelgen
