/*
 * Builds the menu scene as JSON, together with the scenery, animations and curtain sprite it
 * refers to. Small builders for text, buttons and boxes feed one function per panel, and
 * build_menu_scene hangs the panels under a single canvas beside the camera, the menu controller
 * and the advertising setup. Objects refer to one another by path strings such as
 * "Canvas/Mission_Panel/Back", so names and nesting are a contract: rename an object and each path
 * that spells it must follow. A press travels as a binding of target, method and optional
 * argument, mostly to the menu controller. add_menu_assets puts the results into the output files.
 */
#include "tools/levelgen/menu.h"

#include <string>
#include <vector>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/armory.h"
#include "tools/levelgen/map.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/occlusion.h"
#include "tools/levelgen/ui.h"

// Laid out at 1280 x 720 canvas units. Every panel fills the screen; its
// controls are anchored to the centre or to the edge they belong to.
namespace levelgen {

namespace {

// These paths serve twice: add_menu_assets writes the files under them, and the objects and
// controllers refer to the files by them. Sharing one constant keeps both sides equal.
const char* const kPulseClip = "anim/ui/pulse.clip.json";
const char* const kPulseAnimator = "anim/ui/pulse.animator.json";
const char* const kUnlockedClip = "anim/ui/level_unlocked.clip.json";
const char* const kUnlockedAnimator = "anim/ui/level_unlocked.animator.json";
const char* const kCurtainSprite = "sprites/menu_curtain.json";

// The palette of the panels. A fourth number is the opacity: kDark at 0.86 lets a little of the
// view show through a box.
const J kWhite = color(1, 1, 1, 0.95);
const J kGold = color(0.93, 0.78, 0.3);
const J kDark = color(0.06, 0.08, 0.07, 0.86);
const J kOlive = color(0.3, 0.36, 0.22, 0.95);
const J kRed = color(0.8, 0.16, 0.12, 0.95);
const J kGrey = color(0.32, 0.33, 0.31, 0.95);

// Turns a path inside the canvas into a full one: "Main_Panel/Remove_Ads" becomes
// "Canvas/Main_Panel/Remove_Ads". The string is not checked against the objects built, so a
// misspelt name goes into the scene as it stands.
std::string panel_path(const std::string& panel) { return std::string(menu::kCanvas) + "/" + panel; }

// A call on the menu controller, with an optional constant argument.
J call(const std::string& method, J argument = J()) {
    J b = J::object();
    b["target"] = menu::kMenu;
    b["method"] = method;
    // A call without an argument gets no argument field at all. Zero still counts as an argument,
    // which matters for the main menu's EXIT button: it calls Back_Btn with 0.
    if (!argument.is_null()) b["argument"] = std::move(argument);
    return b;
}

// Text is centred unless the caller asks otherwise. The level description passes "MiddleLeft" for
// its captions and values, so that they line up in columns whatever their length.
Obj text_at(const std::string& name, const J& where, const std::string& text, int size, const J& colour,
            const char* alignment = "MiddleCenter") {
    return std::move(Obj(name).comp("RectTransform", where).comp("Text", ui::text(text, size, colour, alignment)));
}

// A rounded button with its caption in the child "Label"; `clicks` are its on_click bindings.
Obj button(const std::string& name, const J& where, const J& colour, const std::string& caption, int size,
           J clicks, bool interactable = true, const J& ink = kWhite) {
    Obj b(name);
    J fields = J::object();
    // Only the disabled state is written; an enabled button carries no interactable field.
    if (!interactable) fields["interactable"] = false;
    fields["on_click"] = std::move(clicks);
    b.comp("RectTransform", where).comp("Image", ui::sliced(colour, true)).comp("Button", fields);
    // The caption fills the button's whole rectangle. Its name is fixed because choice and
    // tutorial_texts build paths that end in "/Label".
    b.child(text_at("Label", ui::stretch(), caption, size, ink));
    return b;
}

// The usual button: one press, one call on the menu controller. on_click is a list, so even a
// single call is wrapped in an array. A button that talks to another object, such as an armory tab
// or a settings row, has to go through button with a binding of its own.
Obj one_call_button(const std::string& name, const J& where, const J& colour, const std::string& caption, int size,
                    const std::string& method, J argument = J()) {
    return button(name, where, colour, caption, size, J::array({call(method, std::move(argument))}));
}

J animator(const char* controller) {
    J a = J::object();
    a["controller"] = controller;
    return a;
}

// The common root of the six panels: an object stretched over the canvas. Only the main panel is
// built active; the others wait inactive until they are switched on, so that the scene opens on
// one panel.
Obj panel(const std::string& name, bool active) {
    Obj p(name);
    if (!active) p.inactive();
    p.comp("RectTransform", ui::stretch());
    return p;
}

// A dark box in the middle of a panel, which blocks touches to what is behind it.
Obj box(const std::string& name, double x, double y, double w, double h) {
    return std::move(Obj(name).comp("RectTransform", ui::rect(0.5, 0.5, x, y, w, h)).comp("Image", ui::sliced(kDark, true)));
}

// A panel's title, held to the top edge (`below` canvas units under it) so no screen shape
// pushes it into the controls under it.
Obj title(const std::string& text, double below = 70) {
    // The anchor is the top edge and y grows upwards, hence the minus sign: the default of 70
    // gives an offset of -70, and the settings panel's 60 gives -60.
    return text_at("Title", ui::rect(0.5, 1, 0, -below, 1000, 80), text, 54, kGold);
}

// Held to the top left corner, in the same place on each panel that has one. The name "Back" is
// part of the paths in menu_controller and the tutorial lists. The method and argument differ by
// panel: Back_Btn with 2, 3 or 4, or Weapons_Back_Btn without an argument.
Obj back_button(const std::string& method, J argument = J()) {
    return one_call_button("Back", ui::rect(0, 1, 110, -60, 170, 64), kGrey, "BACK", 26, method, std::move(argument));
}

// --- The panels -----------------------------------------------------------------------------

Obj exit_panel() {
    // The dimming layer is added before the box, so it lies under the box and over whatever is
    // behind the panel. YES and NO sit 130 units to either side of the centre; being 200 wide,
    // they leave 60 between them.
    Obj p = panel("Exit_Panel", false);
    p.child(Obj("Dim").comp("RectTransform", ui::stretch()).comp("Image", J{{"color", color(0, 0, 0, 0.55)}}));
    Obj b = box("Box", 0, 0, 620, 280);
    b.child(text_at("Question", ui::rect(0.5, 0.5, 0, 60, 560, 70), "Do you really want to leave?", 34, kWhite));
    b.child(one_call_button("Yes", ui::rect(0.5, 0.5, -130, -60, 200, 80), kRed, "YES", 32, "Exit_Yes_btn"));
    // "No" goes back to the main menu (Back_Btn(1) hides the confirmation and shows the menu).
    b.child(one_call_button("No", ui::rect(0.5, 0.5, 130, -60, 200, 80), kOlive, "NO", 32, "Back_Btn", 1));
    p.child(std::move(b));
    return p;
}

// The one panel that starts active. Its controls hold to the edges they belong to: title and main
// buttons to the left, links to the bottom left corner, bought options to the top right corner.
// That leaves the middle of the view free for the scenery and the turning weapon.
Obj main_panel() {
    Obj p = panel("Main_Panel", true);
    p.child(text_at("Title", ui::rect(0, 1, 360, -95, 640, 90), "READY FOR DUTY", 64, kGold));
    p.child(text_at("Subtitle", ui::rect(0, 1, 360, -155, 640, 40), "Clear the compound, soldier.", 26, kWhite));
    p.child(one_call_button("Play", ui::rect(0, 0.5, 250, 90, 340, 100), kRed, "PLAY", 46, "Play_Btn"));
    p.child(one_call_button("Settings", ui::rect(0, 0.5, 250, -30, 340, 76), kOlive, "SETTINGS", 30, "Setting_Btn"));
    p.child(one_call_button("Exit", ui::rect(0, 0.5, 250, -125, 340, 76), kGrey, "EXIT", 30, "Back_Btn", 0));
    // The links and the bought options along the bottom edge.
    const double y = 55, w = 170, h = 60, step = 184;
    // The x of the next button in the bottom row. It starts at 110 and add moves it on by 184,
    // giving 110, 294, 478, 662 and 846; with buttons 170 wide, that leaves 14 between neighbours.
    double x = 110;
    // Takes a finished button and only then advances x. The caller's button is built from x before
    // this body runs, so each one gets the current place and the order of the add calls is the
    // order on screen.
    auto add = [&](Obj b) {
        p.child(std::move(b));
        x += step;
    };
    add(one_call_button("Rate_Us", ui::rect(0, 0, x, y, w, h), kGrey, "RATE US", 22, "RateUs"));
    add(one_call_button("More_Games", ui::rect(0, 0, x, y, w, h), kGrey, "MORE GAMES", 22, "More_Games"));
    add(one_call_button("Hot_Game", ui::rect(0, 0, x, y, w, h), kGrey, "HOT GAME", 22, "Hot_Game"));
    add(one_call_button("Hot_Game2", ui::rect(0, 0, x, y, w, h), kGrey, "HOT GAME 2", 22, "Hot_Game2"));
    add(one_call_button("Privacy", ui::rect(0, 0, x, y, w, h), kGrey, "PRIVACY", 22, "Policy"));
    // Negative, because the anchor is the right edge and the buttons lie inward from it. They step
    // down by 70 with a height of 60, which leaves gaps of 10.
    const double right = -110;
    // The argument names the product for Purchase. The three purchase buttons' object names also
    // matter, as menu_controller hands their paths over as RA_btn, UL_btn and UNW_btn.
    p.child(one_call_button("Remove_Ads", ui::rect(1, 1, right, -60, 190, 60), kOlive, "REMOVE ADS", 22, "Purchase",
                            "remove_ads"));
    p.child(one_call_button("Unlock_Levels", ui::rect(1, 1, right, -130, 190, 60), kOlive, "ALL LEVELS", 22, "Purchase",
                            "unlock_levels"));
    p.child(one_call_button("Unlock_Weapons", ui::rect(1, 1, right, -200, 190, 60), kOlive, "ALL WEAPONS", 22,
                            "Purchase", "unlock_weapons"));
    p.child(one_call_button("Free_Cash", ui::rect(1, 1, right, -270, 190, 60), kGold, "FREE CASH", 22, "Watch_Video"));
    // The small banner while the main menu is up (it hides itself without a network).
    p.child(Obj("Small_Banner").comp("ShowSmallBanner"));
    return p;
}

Obj mission_panel() {
    Obj p = panel("Mission_Panel", false);
    p.child(title("SELECT MISSION"));
    // Missions are numbered from 1 in this call, while the level buttons pass an index from 0.
    p.child(one_call_button("Mission_1", ui::rect(0.5, 0.5, -230, 0, 400, 220), kOlive, "STORAGE RAID", 34,
                            "Mission_Selection_Btn", 1));
    // Locked until level index 5 is open; Play_Btn then makes it usable and names it.
    p.child(button("Mission_2", ui::rect(0.5, 0.5, 230, 0, 400, 220), kGrey, "LOCKED", 34,
                   J::array({call("Mission_Selection_Btn", 2)}), false));
    // The mission names are siblings of the buttons, not children, so they neither move nor dim
    // with them; tutorial_texts lists them separately for that reason.
    p.child(text_at("Mission_1_Name", ui::rect(0.5, 0.5, -230, -140, 400, 40), "MISSION 1", 26, kWhite));
    p.child(text_at("Mission_2_Name", ui::rect(0.5, 0.5, 230, -140, 400, 40), "MISSION 2", 26, kWhite));
    p.child(back_button("Back_Btn", 2));
    return p;
}

// Builds the button for one of ten levels, index 0 to 9. Only index % 5 decides the place, so both
// missions share the same five spots: index 2 and index 7 both land at x -80, y 90. That works
// because each button starts inactive and one mission's five can be shown without the other's.
Obj level_button(int index) {
    // A mission's five levels in two rows, three and two.
    const int k = index % 5, column = k % 3, row = k / 3;
    // The name counts from 1 but the call below passes the index from 0: index 0 is "Level_1".
    // level_button_path repeats this rule and must stay in step with it.
    Obj b(std::string("Level_") + std::to_string(index + 1));
    b.inactive();
    J fields = J::object();
    fields["interactable"] = false;
    fields["on_click"] = J::array({call("Level_Selection_Btn", index)});
    // Columns are 150 apart, and the second row is shifted by half of that, 75, to centre its two
    // buttons under the three above. Index 4 gives k 4, column 1, row 1: x is -380 + 150 + 75 =
    // -155 and y is 90 - 130 = -40.
    b.comp("RectTransform", ui::rect(0.5, 0.5, -380 + column * 150 + row * 75, 90 - row * 130, 130, 110))
        .comp("Image", ui::sliced(kGrey, true))
        .comp("Button", fields)
        // On (the unlocked look) only for an open level.
        .comp("Animator", animator(kUnlockedAnimator), false);
    // Named "Text", unlike the "Label" of the other buttons; tutorial_texts appends "/Text" for
    // the levels.
    b.child(text_at("Text", ui::stretch(), "LOCKED", 22, kWhite));
    return b;
}

// Holds three things side by side: the level screen, the BACK button and the loading screen. As
// siblings they can be switched separately, and menu_controller passes the path of each. The
// loading screen is added last so that it covers the other two while it shows.
Obj level_panel() {
    Obj p = panel("Level_Panel", false);
    Obj screen("Level_Screen");
    screen.comp("RectTransform", ui::stretch());
    screen.child(text_at("Mission_Label", ui::rect(0.5, 0.5, -230, 280, 700, 70), "Mission", 48, kGold));
    screen.child(text_at("Caption", ui::rect(0.5, 0.5, -230, 225, 700, 40), "SELECT LEVEL", 26, kWhite));
    // All ten buttons are built here, five for each mission, although only five places exist on
    // the screen.
    for (int i = 0; i < 10; ++i) screen.child(level_button(i));

    // The card for the chosen level, held to the right edge and inactive at first. Captions are
    // fixed text, while the values beside them are objects of their own ("Level", "Enemies",
    // "Mission_Text", "Gold", "Cash") whose paths go to the menu controller. The rewards hang from
    // the card's bottom edge and the rest from its top.
    Obj description("Description");
    description.inactive();
    description.comp("RectTransform", ui::rect(1, 0.5, -230, 0, 400, 560)).comp("Image", ui::sliced(kDark, true));
    description.child(text_at("Level", ui::rect(0.5, 1, 0, -45, 360, 60), "", 40, kGold));
    description.child(text_at("Enemies_Caption", ui::rect(0.5, 1, -70, -105, 220, 40), "ENEMIES:", 24, kWhite,
                              "MiddleLeft"));
    description.child(text_at("Enemies", ui::rect(0.5, 1, 80, -105, 200, 40), "Nil", 24, kGold, "MiddleLeft"));
    description.child(
        text_at("Mission_Text", ui::rect(0.5, 1, 0, -215, 360, 170), "", 20, kWhite, "UpperLeft"));
    description.child(text_at("Rewards_Caption", ui::rect(0.5, 0, 0, 245, 360, 40), "REWARDS", 26, kGold));
    description.child(text_at("Gold_Caption", ui::rect(0.5, 0, -70, 195, 220, 40), "GOLD:", 24, kWhite, "MiddleLeft"));
    description.child(text_at("Gold", ui::rect(0.5, 0, 80, 195, 200, 40), "", 24, kGold, "MiddleLeft"));
    description.child(text_at("Cash_Caption", ui::rect(0.5, 0, -70, 150, 220, 40), "CASH:", 24, kWhite, "MiddleLeft"));
    description.child(text_at("Cash", ui::rect(0.5, 0, 80, 150, 200, 40), "", 24, kGold, "MiddleLeft"));
    Obj armory = one_call_button("Armory", ui::rect(0.5, 0, 0, 60, 300, 80), kRed, "TO THE ARMORY", 28,
                                 "OpenWeapon_Panel");
    // Enabled from the start, so this button pulses as soon as the card shows. The clip changes
    // the opacity of the button's own image, not that of the caption.
    armory.comp("Animator", animator(kPulseAnimator));
    description.child(std::move(armory));
    screen.child(std::move(description));
    p.child(std::move(screen));
    p.child(back_button("Back_Btn", 3));

    Obj loading("Loading_Screen");
    loading.inactive();
    loading.comp("RectTransform", ui::stretch()).comp("Image", J{{"color", color(0.03, 0.04, 0.03, 0.92)}});
    loading.child(text_at("Label", ui::rect(0.5, 0.5, 0, 60, 600, 70), "Loading", 44, kGold));
    Obj bar("Loading_Bar");
    J slider = J::object();
    // The slider only displays progress, so the player cannot drag it.
    slider["interactable"] = false;
    // A full path from the canvas down, so it has to spell the nesting built below:
    // Loading_Screen, then Loading_Bar, then Fill.
    slider["fill_rect"] = panel_path("Level_Panel/Loading_Screen/Loading_Bar/Fill");
    bar.comp("RectTransform", ui::rect(0.5, 0.5, 0, -30, 640, 26))
        .comp("Image", ui::sliced(color(0.2, 0.22, 0.2, 0.95), false))
        .comp("Slider", slider);
    bar.child(Obj("Fill").comp("RectTransform", ui::stretch()).comp("Image", ui::sliced(kGold, false)));
    loading.child(std::move(bar));
    // The rectangle banner while the level loads.
    loading.child(Obj("Rect_Banner").comp("ShowRectBanner"));
    p.child(std::move(loading));
    return p;
}

// A settings row: its caption on the left, the control on the right.
Obj choice(const std::string& name, double x, double y, const std::string& key, std::vector<int> values,
           std::vector<std::string> labels, int fallback, const std::string& caption) {
    // Values and Labels are matched by position, so both lists need the same length and order.
    // Default is one of the values, not a position: the frame rate has values 30, 60, 0 with
    // labels "30", "60", "UNLIMITED", and its default of 60 means the second entry.
    J fields = J::object();
    fields["Key"] = key;
    fields["Values"] = values;
    fields["Labels"] = labels;
    fields["Default"] = fallback;
    fields["Caption"] = caption;
    fields["Label"] = panel_path("Settings_Panel/Box/" + name + "/Label");
    // The press goes to Next on the row itself, where the Pref_Choice component sits, and not to
    // the menu controller. Since the path is spelled out here, a row made by choice only works as
    // a child of "Box" in the settings panel.
    J click = J::array({J{{"target", panel_path("Settings_Panel/Box/" + name)}, {"method", "Next"}}});
    Obj b = button(name, ui::rect(0.5, 0.5, x, y, 420, 52), kGrey, caption, 22, click);
    b.comp("Pref_Choice", fields);
    return b;
}

// A caption on the left and a slider on the right of one row. The name becomes part of the
// slider's own path, so like choice it must be placed in the settings panel's "Box". Caption and
// bar are 160 and 240 wide, 400 of the row's 420.
Obj slider_row(const std::string& name, double x, double y, const std::string& key, double fallback,
               double low, double high, const std::string& caption) {
    Obj row(name);
    row.comp("RectTransform", ui::rect(0.5, 0.5, x, y, 420, 52));
    row.child(text_at("Caption", ui::rect(0, 0.5, 80, 0, 160, 40), caption, 20, kWhite, "MiddleLeft"));
    Obj bar("Slider");
    const std::string at = panel_path("Settings_Panel/Box/" + name + "/Slider");
    J slider = J::object();
    slider["min_value"] = num(low);
    slider["max_value"] = num(high);
    // The same fallback goes into the slider's starting value and, below, into Pref_Slider's
    // Default, so both begin from one number. It should lie between low and high, as HUD size does
    // with 1 in 0.8 to 1.1.
    slider["value"] = num(fallback);
    slider["fill_rect"] = at + "/Fill";
    slider["handle_rect"] = at + "/Handle";
    // A drag calls Changed on the bar itself, which carries the Pref_Slider component next to the
    // Slider.
    slider["on_value_changed"] = J::array({J{{"target", at}, {"method", "Changed"}}});
    bar.comp("RectTransform", ui::rect(1, 0.5, -130, 0, 240, 20))
        .comp("Image", ui::sliced(color(0.2, 0.22, 0.2, 0.95), true))
        .comp("Slider", slider)
        .comp("Pref_Slider", J{{"Key", key}, {"Default", num(fallback)}});
    bar.child(Obj("Fill").comp("RectTransform", ui::stretch()).comp("Image", ui::sliced(kOlive, false)));
    J knob = J::object();
    knob["color"] = kGold;
    knob["sprite"] = "builtin/circle";
    // The knob takes no touches of its own; they go to the bar under it, which carries the slider.
    knob["raycast_target"] = false;
    bar.child(Obj("Handle").comp("RectTransform", ui::rect(0, 0.5, 0, 0, 34, 34)).comp("Image", knob));
    row.child(std::move(bar));
    return row;
}

Obj settings_panel() {
    Obj p = panel("Settings_Panel", false);
    p.child(title("SETTINGS", 60));
    // The name "Box" is spelled out in choice, slider_row and menu_controller, which all build
    // paths through it.
    Obj b = box("Box", 0, -30, 1000, 560);
    // The sound and music switches: one of each pair shows.
    b.child(one_call_button("Sound_Off", ui::rect(0.5, 0.5, -250, 230, 420, 52), kGrey, "SOUND: OFF", 22, "Sound_Btn"));
    // Lies at exactly the same place as Sound_Off, and both call Sound_Btn without an argument.
    // The controller receives the two paths and so can show one and hide the other; the music pair
    // works alike.
    b.child(one_call_button("Sound_On", ui::rect(0.5, 0.5, -250, 230, 420, 52), kOlive, "SOUND: ON", 22, "Sound_Btn"));
    b.child(one_call_button("Music_Off", ui::rect(0.5, 0.5, 250, 230, 420, 52), kGrey, "MUSIC: OFF", 22, "Music_Btn"));
    b.child(one_call_button("Music_On", ui::rect(0.5, 0.5, 250, 230, 420, 52), kOlive, "MUSIC: ON", 22, "Music_Btn"));
    // The centres of the two columns. Rows are 420 wide and the centres 500 apart, which leaves 80
    // between the columns.
    const double left = -250, right = 250;
    b.child(slider_row("Look_X", left, 165, "X_Val", 0.4, 0, 1, "LOOK LEFT/RIGHT"));
    b.child(slider_row("Look_Y", left, 105, "Y_Val", 0.4, 0, 1, "LOOK UP/DOWN"));
    b.child(slider_row("Volume", left, 45, "Master_Volume", 1, 0, 1, "VOLUME"));
    b.child(slider_row("Hud_Scale", left, -15, "HUD_Scale", 1, 0.8, 1.1, "HUD SIZE"));
    b.child(choice("Difficulty", left, -80, "Difficulty", {0, 1, 2}, {"EASY", "NORMAL", "HARD"}, 1, "DIFFICULTY: "));
    b.child(choice("Frame_Rate", left, -140, "Frame_Cap", {30, 60, 0}, {"30", "60", "UNLIMITED"}, 60,
                   "FRAME RATE: "));
    b.child(choice("Battery_Saver", left, -200, "Battery_Saver", {0, 1}, {"OFF", "ON"}, 0, "BATTERY SAVER: "));
    // AUTO until the player picks: the app then chooses for the device (app/quality.h).
    b.child(choice("Graphics", right, 165, "Graphics_Quality", {3, 0, 1, 2}, {"AUTO", "LOW", "MEDIUM", "HIGH"}, 3,
                   "GRAPHICS: "));
    b.child(choice("Aim_Assist", right, 105, "Aim_Assist", {0, 1, 2}, {"OFF", "LOW", "HIGH"}, 1, "AIM ASSIST: "));
    b.child(choice("Colour_Safe", right, 45, "Colour_Safe", {0, 1}, {"OFF", "ON"}, 0, "COLOUR-SAFE MARKERS: "));
    // The values run 1, 0 here, so that ON comes first in the list; the pairing with the labels is
    // still by position.
    b.child(choice("Camera_Shake", right, -15, "Camera_Shake", {1, 0}, {"ON", "OFF"}, 1, "CAMERA SHAKE: "));
    // The first name is the object's and belongs to its path; the second, "Aim_Hold", is the key
    // of the setting. The two may differ, as they do here and in the crouch row.
    b.child(choice("Aim_Mode", right, -80, "Aim_Hold", {0, 1}, {"TAP", "HOLD"}, 0, "AIM: "));
    b.child(choice("Crouch_Mode", right, -140, "Crouch_Hold", {0, 1}, {"TAP", "HOLD"}, 0, "CROUCH: "));
    p.child(std::move(b));
    p.child(back_button("Back_Btn", 4));
    return p;
}

Obj weapons_panel() {
    Obj p = panel("Weapons_Panel", false);
    p.child(title("ARMORY", 50));
    Obj bar("Tabs");
    // Narrow enough for a 4:3 screen (about 1100 canvas units across).
    bar.comp("RectTransform", ui::rect(0.5, 1, 0, -130, 1020, 64));
    const auto& tabs = category_tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        // Tabs stand 113 apart and are 108 wide. The nine tabs named in the tutorial list run from
        // -452 to -452 + 8 * 113 = 452, evenly about the centre, and take 1012 of the bar's 1020
        // units. A tenth would not fit without new numbers.
        const double x = -452 + static_cast<double>(i) * 113;
        // Built by hand, since call would aim at the menu controller and the armory handles its
        // own tabs. The argument is the tab's position in category_tabs, so reordering that list
        // changes what each tab sends.
        J open = J::object();
        open["target"] = armory::kArmory;
        open["method"] = "Weapon_Selection_Pressed";
        open["argument"] = static_cast<int>(i);
        Obj t = button(tabs[i].name, ui::rect(0.5, 0.5, x, 0, 108, 58), color(0.86, 0.84, 0.74, 0.95),
                       tabs[i].caption, 15, J::array({open}), true, color(0.1, 0.12, 0.08));
        bar.child(std::move(t));
    }
    p.child(std::move(bar));
    // Unseen until the first run's tutorial lights it: a later run has no first weapon to choose.
    p.child(text_at("Hint", ui::rect(0.5, 1, 0, -185, 900, 36), "Tap PRIMARY to choose your first weapon", 24,
                    color(1, 1, 1, 0)));
    p.child(build_armory_screen());
    // A second FREE CASH button with the same name as the main menu's; the panel in the path tells
    // them apart. This is the one that pulses and that the tutorial lists refer to.
    Obj free = one_call_button("Free_Cash", ui::rect(0, 0, 130, 60, 220, 70), kGold, "FREE CASH", 24, "Watch_Video");
    free.comp("Animator", animator(kPulseAnimator));
    p.child(std::move(free));
    Obj start = one_call_button("Start", ui::rect(1, 0, -150, 60, 260, 84), kRed, "PLAY", 40, "Start_Game_WeaponsPanel");
    start.comp("Animator", animator(kPulseAnimator));
    p.child(std::move(start));
    p.child(back_button("Weapons_Back_Btn"));
    // Last, so it lies over everything of the panel while it shows.
    p.child(build_armory_message());
    return p;
}

// --- The tutorial arrays --------------------------------------------------------------------
// The first-run dimming covers the weapons panel and the panels a first run never reaches
// (mission and level selection). The entries the steps light, each the next step's control:
// buttons 5 the primary tab (with image 2 and the hint, text 32), 6 the M-1911 in the list
// (text 5, image 3), 11 the grenade (text 10, image 8), 10 the first medical kit (text 9,
// image 7), 22 the weapons panel's PLAY (text 19). Buttons 4 (FREE CASH) and 22 stop pulsing.
// The item buttons of every category are dimmed too, so a first run goes step by step; the
// Buy / Equip, countable buy and message buttons stay out: every step needs them.

std::string weapons(const std::string& rest) { return panel_path("Weapons_Panel/" + rest); }
std::string tab(const char* name) { return weapons(std::string("Tabs/") + name); }
// Takes the index from 0 and gives the name from 1, as level_button does: 0 becomes ".../Level_1"
// and 9 becomes ".../Level_10".
std::string level_button_path(int i) { return panel_path("Level_Panel/Level_Screen/Level_" + std::to_string(i + 1)); }

// Positions in the catalogue of the three items the first run walks through. They have to be
// changed along with the catalogue when an item is inserted or moved before them.
constexpr int kM1911 = 8, kFirstKit = 27, kGrenade = 31;

// The position in this list is the meaning of each entry, because the tutorial steps pick their
// controls by number. The opening block fills 0 to 16; inserting or removing anything there shifts
// the primary tab away from 5 and the weapons panel's PLAY away from 22.
std::vector<std::string> tutorial_buttons() {
    std::vector<std::string> b = {tab("Secondary_Weapon"), tab("Sniper_Weapon"), tab("Heavy_Weapon"),
                                  tab("Armor"), weapons("Free_Cash"), tab("Primary_Weapon"),
                                  armory::item_button(kM1911), tab("Medikit"), weapons("Back"), tab("Special"),
                                  armory::item_button(kFirstKit), armory::item_button(kGrenade),
                                  tab("Explosives"), tab("Elite"), panel_path("Mission_Panel/Mission_1"),
                                  panel_path("Mission_Panel/Mission_2"), panel_path("Mission_Panel/Back")};
    for (int i = 0; i < 5; ++i) b.push_back(level_button_path(i));  // 17 .. 21
    b.push_back(weapons("Start"));                                      // 22
    for (int i = 5; i < 10; ++i) b.push_back(level_button_path(i));  // 23 .. 27
    // Entries 28 and 29, the last with fixed numbers of their own.
    b.push_back(panel_path("Level_Panel/Level_Screen/Description/Armory"));
    b.push_back(panel_path("Level_Panel/Back"));
    // The remaining items follow from 30 on, at the end, so a growing catalogue does not move the
    // numbered entries. The three tutorial items are skipped because they already stand at 6, 10
    // and 11, and so no item is listed twice.
    for (int i = 0; i < static_cast<int>(catalogue().size()); ++i) {
        if (i != kM1911 && i != kFirstKit && i != kGrenade) b.push_back(armory::item_button(i));
    }
    return b;
}

// A list with its own numbering, in which order matters just as much: the M-1911 is entry 6 among
// the buttons but entry 5 here. Entries are the caption objects, so the paths end in "/Label" or,
// for levels, "/Text".
std::vector<std::string> tutorial_texts() {
    // Ends in a slash, so that the loops below can append a bare object name.
    const std::string description = panel_path("Level_Panel/Level_Screen/Description/");
    std::vector<std::string> t = {weapons("Title"), weapons("Free_Cash/Label"), weapons("Back/Label"),
                                  panel_path("Level_Panel/Level_Screen/Description/Armory/Label"),
                                  panel_path("Mission_Panel/Title"), armory::item_button(kM1911) + "/Label",  // 0 .. 5
                                  panel_path("Mission_Panel/Mission_1/Label"), panel_path("Mission_Panel/Mission_2/Label"),
                                  panel_path("Mission_Panel/Mission_1_Name"), armory::item_button(kFirstKit) + "/Label",
                                  armory::item_button(kGrenade) + "/Label", panel_path("Mission_Panel/Mission_2_Name"),
                                  panel_path("Mission_Panel/Back/Label"), panel_path("Level_Panel/Level_Screen/Caption"),
                                  panel_path("Level_Panel/Level_Screen/Mission_Label")};  // 6 .. 14
    for (int i = 0; i < 4; ++i) t.push_back(level_button_path(i) + "/Text");  // 15 .. 18
    t.push_back(weapons("Start/Label"));                                       // 19
    for (int i = 4; i < 10; ++i) t.push_back(level_button_path(i) + "/Text");  // 20 .. 25
    for (const char* d : {"Level", "Enemies_Caption", "Enemies", "Mission_Text", "Gold_Caption", "Gold"}) {
        t.push_back(description + d);  // 26 .. 31
    }
    t.push_back(weapons("Hint"));  // 32
    // Entries 33 to 35, with the level panel's BACK caption after them at 36. They come behind the
    // hint so that it keeps its number, 32.
    for (const char* d : {"Cash_Caption", "Cash", "Rewards_Caption"}) t.push_back(description + d);
    t.push_back(panel_path("Level_Panel/Back/Label"));
    return t;
}

// Fifteen images, numbered 0 to 14, again in an order of their own: the primary tab is 2, the
// M-1911 3, the first medical kit 7 and the grenade 8.
std::vector<std::string> tutorial_images() {
    return {tab("Secondary_Weapon"), tab("Sniper_Weapon"), tab("Primary_Weapon"), armory::item_button(kM1911),
            tab("Heavy_Weapon"),     tab("Armor"),         tab("Medikit"),        armory::item_button(kFirstKit),
            armory::item_button(kGrenade), weapons("Free_Cash"), weapons("Back"),
            panel_path("Level_Panel/Level_Screen/Description/Armory"), tab("Special"), tab("Explosives"),
            tab("Elite")};
}

// Makes the object that the menu's buttons call, and hands its Main component the paths of what it
// shows, hides or fills in. The keys are the component's field names and must be kept exactly; the
// paths must match the names the panel functions give.
Obj menu_controller() {
    const std::string levels = panel_path("Level_Panel");
    const std::string screen = levels + "/Level_Screen";
    const std::string description = screen + "/Description";
    J f = J::object();
    f["Mission2"] = panel_path("Mission_Panel/Mission_2");
    f["LoadingScreen"] = levels + "/Loading_Screen";
    f["LevelScreen"] = screen;
    f["lb_btn"] = levels + "/Back";
    // Not under the canvas: this is the weapon display that menu_camera hangs under the camera.
    f["Weapons"] = "Menu_Camera/Weapon_Display";
    f["Des_Panel"] = description;
    // Six panels in a fixed order, with the exit confirmation at 0 and the weapons panel at 5. The
    // list carries no names, only positions.
    f["Panels"] = J::array({panel_path("Exit_Panel"), panel_path("Main_Panel"), panel_path("Mission_Panel"), levels,
                            panel_path("Settings_Panel"), panel_path("Weapons_Panel")});
    J level_buttons = J::array();
    // Position i holds the button whose press sends Level_Selection_Btn the argument i.
    for (int i = 0; i < 10; ++i) level_buttons.push_back(level_button_path(i));
    f["Levels"] = level_buttons;
    f["Tutorial_Buttons_toDisable"] = tutorial_buttons();
    f["Tutorial_Txt_Alpha"] = tutorial_texts();
    f["Tutorial_Img_Alpha"] = tutorial_images();
    f["M_No"] = screen + "/Mission_Label";
    f["L_No"] = description + "/Level";
    f["ETK_No"] = description + "/Enemies";
    f["LS_Txt"] = levels + "/Loading_Screen/Label";
    f["M_D"] = description + "/Mission_Text";
    f["Gold"] = description + "/Gold";
    f["Cash"] = description + "/Cash";
    const std::string box = panel_path("Settings_Panel/Box/");
    // Off before on, sound before music; the four can only be told apart by position.
    f["btns"] = J::array({box + "Sound_Off", box + "Sound_On", box + "Music_Off", box + "Music_On"});
    f["RA_btn"] = panel_path("Main_Panel/Remove_Ads");
    f["UL_btn"] = panel_path("Main_Panel/Unlock_Levels");
    f["UNW_btn"] = panel_path("Main_Panel/Unlock_Weapons");
    f["Loading_Bar"] = levels + "/Loading_Screen/Loading_Bar";
    f["Btn_Clk"] = "sounds/ui_click.wav";
    // The scene stores just the name of a setting, not the link itself, so a link can change
    // without the scene being generated differently. The three below work the same way.
    f["Store_Link"] = J{{"setting", "links.store_page"}};
    f["Hot_Game_Link"] = J{{"setting", "links.promoted_game_1"}};
    f["Hot_Game2_Link"] = J{{"setting", "links.promoted_game_2"}};
    f["Policy_Link"] = J{{"setting", "links.privacy_policy"}};
    J music = J::object();
    music["clip"] = "sounds/menu_music.wav";
    music["loop"] = true;
    music["volume"] = num(0.6);
    return std::move(Obj(menu::kMenu).comp("Main", f).comp("AudioSource", music));
}

// Hands the advertising manager its identifiers (settings of the advertising accounts) and
// starts the display service.
Obj ads_setup() {
    // Identifiers are written as names of settings, while the banner positions are plain values in
    // the scene.
    J f = J::object();
    f["SmallBannerID"] = J{{"setting", "ads.display.small_banner"}};
    f["SmallBannerPosition"] = "TopCenter";
    f["AdaptiveBannerID"] = J{{"setting", "ads.display.adaptive_banner"}};
    f["AdaptiveBannerPosition"] = "TopCenter";
    f["RectBannerID"] = J{{"setting", "ads.display.rect_banner"}};
    f["RectBannerPosition"] = "BottomLeft";
    f["InterstitialID"] = J{{"setting", "ads.display.interstitial"}};
    f["RewardedID"] = J{{"setting", "ads.display.rewarded"}};
    f["myVidnetGameID"] = J{{"setting", "ads.video.app_id"}};
    return std::move(Obj("Ads_Setup").comp("InitializeAdsManager", f));
}

// Looking over the compound from above its south-west corner, with a weapon turning close in front.
Obj menu_camera() {
    J camera = J::object();
    camera["field_of_view"] = 55;
    camera["near_clip"] = num(0.1);
    camera["far_clip"] = 400;
    camera["shadow_distance"] = 180;  // the whole compound from afar: the quality's reach would end before it
    Obj c("Menu_Camera");
    // The yaw of 38 degrees follows from the position: the angle whose tangent is 62 / 78 is about
    // 38.5, so the camera looks towards the middle of the map. Move the camera and the yaw has to
    // be worked out again.
    c.tag("MainCamera").pos({-62, 26, -78}).rot({16, 38, 0});
    // Off until the scenery is in: the menu's first frame draws only the panels over the curtain.
    c.comp("Camera", camera, false).comp("AudioListener");
    // A child of the camera, so it keeps its place in the view: half a unit right, a little low
    // and 1.9 ahead, well past the near clip of 0.1. Name and parent are spelled out in
    // menu_controller.
    Obj display("Weapon_Display");
    display.pos({0.5, -0.1, 1.9}).rot({-16, 0, 0});
    // The catalogue's preview models: the armory shows the item on show, the menu the first.
    add_catalogue_models(display);
    // Moved in only after the models have been added, since display is not to be used once moved
    // from.
    c.child(std::move(display));
    c.child(build_armory_figure());
    return c;
}

// The compound as scenery: what it draws and lights, none of what makes it solid or walkable.
J scenery(J object) {
    // Keeps a component only if its type is one of three, so a new kind of component is dropped
    // from the scenery until it is named here. An object left with no components loses the field
    // instead of keeping an empty list.
    if (object.contains("components")) {
        J kept = J::array();
        for (const J& c : object["components"]) {
            const std::string type = c["type"];
            if (type == "MeshRenderer" || type == "Light" || type == "RenderSettings") kept.push_back(c);
        }
        if (kept.empty()) {
            object.erase("components");
        } else {
            object["components"] = kept;
        }
    }
    if (object.contains("children")) {
        // Works down the tree and puts each stripped child back in its place. Objects that have
        // lost their components stay, because their children still hang from them.
        for (J& child : object["children"]) child = scenery(child);
    }
    return object;
}

}  // namespace

// What the first frame does without: the light and sky, and the compound.
J build_menu_scenery() {
    J map = build_map().json();
    bake_occlusion(map);  // while the props' colliders are there to block the sky
    map = scenery(std::move(map));
    // Removes the active flag from the map's root, so that whatever build_map set there does not
    // carry over into the menu.
    map.erase("active");
    return J{{"objects", J::array({build_environment().json(), map})}};
}

// Assembles the scene's objects: camera, scenery loader, controller, advertising setup, purchase
// integration and canvas. Children of the canvas draw in the order they are added, so curtain and
// shade come first and the panels lie over them.
J build_menu_scene() {
    J objects = J::array();
    objects.push_back(menu_camera().json());
    J scenery = J::object();
    // Ties the scenery file to what it affects here: the camera built disabled above and the
    // curtain built below. Both are given by path, so the names "Menu_Camera" and "Curtain" must
    // stay as they are.
    scenery["Scene"] = menu::kScenery;
    scenery["View"] = "Menu_Camera";
    scenery["Curtain"] = std::string(menu::kCanvas) + "/Curtain";
    objects.push_back(Obj("Scenery").comp("Menu_Scenery", scenery).json());
    objects.push_back(menu_controller().json());
    objects.push_back(ads_setup().json());
    // The purchase integration lives on across scenes from the first menu on.
    objects.push_back(Obj("Integration_Manager").comp("Integration_Manager").json());
    Obj canvas(menu::kCanvas);
    canvas.layer("UI").comp("Canvas");
    // Behind everything until the scenery has come: the view's sky over its sand, blurred.
    J curtain = J::object();
    curtain["sprite"] = kCurtainSprite;
    // Neither the curtain nor the shade below takes touches, although both fill the screen.
    curtain["raycast_target"] = false;
    canvas.child(Obj("Curtain").comp("RectTransform", ui::stretch()).comp("Image", curtain));
    // A shade over the left of the view, so the menu reads over the compound.
    J shade = J::object();
    shade["color"] = color(0, 0, 0, 0.35);
    shade["raycast_target"] = false;
    canvas.child(Obj("Shade").comp("RectTransform", ui::stretch()).comp("Image", shade));
    canvas.child(exit_panel());
    canvas.child(main_panel());
    canvas.child(mission_panel());
    canvas.child(level_panel());
    canvas.child(settings_panel());
    canvas.child(weapons_panel());
    // The canvas is turned into JSON only now, when all its panels are in.
    objects.push_back(canvas.json());
    return J{{"objects", objects}};
}

void add_menu_assets(Files& files) {
    // Fades the image from full opacity to 0.55 and back over 1.2 seconds. The first and last keys
    // are equal, so the loop runs on without a jump.
    ClipBuilder pulse("pulse", 1.2, true);
    pulse.property("", "Image", "color.a", {{0, 1}, {0.6, 0.55}, {1.2, 1}});
    files.add(kPulseClip, pulse.json());
    // Holds one green, 0.3, 0.46, 0.2, by giving both keys of each channel the same value. While a
    // level button's animator is on, this replaces the grey it was built with; opacity is not
    // keyed and so stays as it was.
    ClipBuilder unlocked("level_unlocked", 1, true);
    unlocked.property("", "Image", "color.r", {{0, 0.3}, {1, 0.3}});
    unlocked.property("", "Image", "color.g", {{0, 0.46}, {1, 0.46}});
    unlocked.property("", "Image", "color.b", {{0, 0.2}, {1, 0.2}});
    files.add(kUnlockedClip, unlocked.json());
    // Makes a controller whose single state plays the given clip. Entry and state name have to be
    // the same word, "Play". The braces around name and clip make them one object in a list of
    // one.
    auto one_state = [](const char* clip) {
        J controller = J::object();
        controller["entry"] = "Play";
        controller["states"] = J::array({{{"name", "Play"}, {"clip", clip}}});
        return controller;
    };
    files.add(kPulseAnimator, one_state(kPulseClip));
    files.add(kUnlockedAnimator, one_state(kUnlockedClip));
    J gradient = J::object();
    gradient["procedural"] = "gradient";
    gradient["size"] = 64;
    gradient["color_a"] = color(0.58, 0.66, 0.75);
    gradient["color_b"] = color(0.71, 0.63, 0.49);
    // A gradient made from two colours instead of a picture, so the curtain needs no image file.
    files.add(kCurtainSprite, J{{"texture", gradient}});
    files.add(menu::kScene, build_menu_scene());
    files.add(menu::kScenery, build_menu_scenery());
}

}  // namespace levelgen
