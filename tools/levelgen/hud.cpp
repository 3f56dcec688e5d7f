#include "tools/levelgen/hud.h"

#include <string>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/pictures.h"
#include "tools/levelgen/ui.h"

// Laid out at 1280 x 720 canvas units; every control is anchored to the corner
// or edge it belongs to, so it stays on screen at any aspect.
namespace levelgen {

namespace {

const char* const kFaderAnimator = "anim/ui/fader.animator.json";
const char* const kFadeClip = "anim/ui/fade_in.clip.json";
const char* const kPainTexture = "textures/pain_flash.png";

using ui::image;
using ui::rect;
using ui::sliced;
using ui::stretch;
using ui::text;

J call(const std::string& method) {
    J binding = J::object();
    binding["target"] = hud::kHud;
    binding["method"] = method;
    return J::array({std::move(binding)});
}

J button_events(const std::string& clicked, const std::string& pressed, const std::string& released) {
    J events = J::object();
    if (!clicked.empty()) events["on_click"] = call(clicked);
    if (!pressed.empty()) events["on_pointer_down"] = call(pressed);
    if (!released.empty()) events["on_pointer_up"] = call(released);
    return events;
}

// A round touch button with its caption, anchored to the bottom-right corner unless told.
// `pressed`/`released` bind pointer down and up, `clicked` a tap.
Obj button(const std::string& name, double x, double y, double size, const J& colour,
           const std::string& caption, const std::string& clicked, const std::string& pressed = "",
           const std::string& released = "", double ax = 1, double ay = 0) {
    Obj b(name);
    b.comp("RectTransform", rect(ax, ay, x, y, size, size))
        .comp("Image", image(colour, "builtin/circle", true))
        .comp("Button", button_events(clicked, pressed, released));
    b.child(Obj("Ring").comp("Image", image(color(1, 1, 1, 0.55), "builtin/ring")));
    b.child(Obj("Label").comp("Text", text(caption, size * 0.2, color(1, 1, 1, 0.95))));
    return b;
}

// A toggle's button: a bright ring, shown while the toggle is on, over the ordinary one.
// A tap toggles; with the player's hold setting, press and release bind `down` and `up`.
Obj toggle_button(const std::string& name, double x, double y, double size, const J& colour,
                  const std::string& caption, const std::string& clicked, const std::string& down,
                  const std::string& up) {
    Obj b = button(name, x, y, size, colour, caption, clicked, down, up);
    Obj on("On");
    on.inactive();
    on.comp("RectTransform", rect(0.5, 0.5, 0, 0, size + 10, size + 10))
        .comp("Image", image(color(0.45, 0.95, 0.35, 0.95), "builtin/ring"));
    b.child(std::move(on));
    return b;
}

// A wide button of a panel, centred at (x, y) of its box.
Obj panel_button(const std::string& name, double x, double y, double w, const std::string& caption,
                 const std::string& method, const J& colour) {
    Obj b(name);
    b.comp("RectTransform", rect(0.5, 0.5, x, y, w, 72))
        .comp("Image", sliced(colour, true))
        .comp("Button", J{{"on_click", call(method)}});
    b.child(Obj("Label").comp("Text", text(caption, 30, color(1, 1, 1, 0.97))));
    return b;
}

const J kPanelButton = color(0.2, 0.32, 0.22, 0.95);
const J kPanelQuiet = color(0.22, 0.24, 0.23, 0.95);

// A modal panel: a dim over the whole screen that takes every touch, and a box of `w` x `h`.
Obj modal(const std::string& name, const std::string& title, double w, double h, const J& accent, Obj& box) {
    Obj p(name);
    p.inactive();
    box.comp("RectTransform", rect(0.5, 0.5, 0, 0, w, h)).comp("Image", sliced(color(0.06, 0.08, 0.07, 0.97), true));
    box.child(Obj("Title")
                  .comp("RectTransform", rect(0.5, 1, 0, -60, w - 40, 80))
                  .comp("Text", text(title, 54, accent)));
    box.child(Obj("Rule").comp("RectTransform", rect(0.5, 1, 0, -108, w - 120, 3)).comp("Image", image(accent)));
    p.child(Obj("Dim").comp("Image", image(color(0, 0, 0, 0.45), "", true)));
    return p;
}

// An end panel: the title, its line, and the ways on.
Obj end_panel(const std::string& name, const std::string& title, const std::string& line, const J& accent,
              bool with_next) {
    Obj box("Box");
    box.child(Obj("Line")
                  .comp("RectTransform", rect(0.5, 1, 0, -150, 660, 50))
                  .comp("Text", text(line, 28, color(0.9, 0.9, 0.88))));
    const double y = -150;
    if (with_next) {
        box.child(panel_button("Restart", -230, y, 200, "RESTART", "Restart", kPanelQuiet));
        box.child(panel_button("Next", 0, y, 200, "NEXT", "Next", kPanelButton));
        box.child(panel_button("Home", 230, y, 200, "HOME", "Home", kPanelQuiet));
    } else {
        box.child(panel_button("Restart", -120, y, 220, "RESTART", "Restart", kPanelButton));
        box.child(panel_button("Home", 120, y, 220, "HOME", "Home", kPanelQuiet));
    }
    // The level's figures, filled by End_Panel while the panel shows.
    const char* const figures[] = {"Cash_Earned", "Balance", "Kills", "Time_Taken"};
    J fields = J::object();
    for (int i = 0; i < 4; ++i) {
        const double x = i % 2 == 0 ? -170 : 170, row = i < 2 ? -205 : -250;
        box.child(Obj(figures[i])
                      .comp("RectTransform", rect(0.5, 1, x, row, 330, 40))
                      .comp("Text", text("", 24, color(0.95, 0.93, 0.85))));
        fields[figures[i]] = std::string(hud::kCanvas) + "/" + name + "/Box/" + figures[i];
    }
    Obj p = modal(name, title, 720, 460, accent, box);
    p.comp("End_Panel", fields);
    p.child(std::move(box));
    return p;
}

// A pool of marks, each shown at the screen edge toward a hit's origin (Damage_Marks places them).
Obj damage_marks() {
    Obj holder("Damage_Marks");
    J fields = J::object();
    J marks = J::array();
    for (int i = 0; i < 6; ++i) {
        marks.push_back(std::string(hud::kDamageMarks) + "/Mark[" + std::to_string(i) + "]");
        Obj mark("Mark");
        mark.inactive();
        mark.comp("RectTransform", rect(0, 0, 0, 0, 150, 150)).comp("Image", image(color(1, 1, 1, 0.9), hud::kHitMark));
        holder.child(std::move(mark));
    }
    fields["Marks"] = marks;
    holder.comp("Damage_Marks", fields);
    return holder;
}

Obj paused_panel() {
    Obj box("Box");
    box.child(panel_button("Resume", 0, 40, 340, "RESUME", "Resume", kPanelButton));
    box.child(panel_button("Settings", 0, -50, 340, "SETTINGS", "Settings_Btn", kPanelQuiet));
    box.child(panel_button("Home", 0, -140, 340, "HOME", "Home", kPanelQuiet));
    Obj p = modal("Paused_Panel", "PAUSED", 520, 440, color(0.85, 0.85, 0.8), box);
    p.child(std::move(box));
    return p;
}

// A sensitivity row: its caption and a slider whose changes the HUD stores.
Obj sensitivity(const std::string& name, double y, const std::string& caption, const std::string& handler) {
    Obj row(name);
    row.comp("RectTransform", rect(0.5, 0.5, 0, y, 640, 60));
    row.child(Obj("Caption")
                  .comp("RectTransform", rect(0, 0.5, 120, 0, 240, 50))
                  .comp("Text", text(caption, 26, color(0.9, 0.9, 0.88), "MiddleLeft")));
    const std::string path = std::string(hud::kSettingsPanel) + "/Box/" + name + "/Slider";
    Obj slider("Slider");
    J fields = J::object();
    fields["min_value"] = 0.1;
    fields["max_value"] = 1.5;
    fields["value"] = 0.5;
    fields["fill_rect"] = path + "/Fill";
    fields["handle_rect"] = path + "/Handle";
    J changed = J::object();
    changed["target"] = hud::kHud;
    changed["method"] = handler;
    fields["on_value_changed"] = J::array({changed});
    slider.comp("RectTransform", rect(1, 0.5, -200, 0, 360, 18))
        .comp("Image", sliced(color(0.25, 0.27, 0.26, 1), true))
        .comp("Slider", fields);
    slider.child(Obj("Fill").comp("RectTransform", stretch()).comp("Image", sliced(color(0.45, 0.8, 0.4, 1), false)));
    slider.child(Obj("Handle")
                     .comp("RectTransform", rect(0.5, 0.5, 0, 0, 40, 40))
                     .comp("Image", image(color(0.95, 0.95, 0.92, 1), "builtin/circle")));
    row.child(std::move(slider));
    return row;
}

Obj settings_panel() {
    Obj box("Box");
    box.child(sensitivity("Look_X", 40, "LOOK LEFT / RIGHT", "L_R_Sensitivity"));
    box.child(sensitivity("Look_Y", -50, "LOOK UP / DOWN", "U_D_Sensitivity"));
    box.child(panel_button("Resume", 0, -150, 340, "RESUME", "Resume", kPanelButton));
    Obj p = modal("Settings_Panel", "SETTINGS", 720, 440, color(0.85, 0.85, 0.8), box);
    p.child(std::move(box));
    return p;
}

// Over everything while the next scene loads: it takes every touch, and its bar shows the load.
Obj loading_screen() {
    Obj l("Loading_Screen");
    l.inactive();
    l.child(Obj("Back").comp("Image", image(color(0.03, 0.04, 0.035, 1), "", true)));
    l.child(Obj("Title")
                .comp("RectTransform", rect(0.5, 0.5, 0, 50, 600, 70))
                .comp("Text", text("LOADING", 48, color(0.92, 0.92, 0.88))));
    Obj bar("Bar");
    J fields = J::object();
    fields["interactable"] = false;
    fields["fill_rect"] = std::string(hud::kLoadingBar) + "/Fill";
    bar.comp("RectTransform", rect(0.5, 0.5, 0, -30, 600, 22))
        .comp("Image", sliced(color(0.2, 0.22, 0.21, 1), false))
        .comp("Slider", fields);
    bar.child(Obj("Fill").comp("RectTransform", stretch()).comp("Image", sliced(color(0.45, 0.8, 0.4, 1), false)));
    l.child(std::move(bar));
    return l;
}

Obj stats() {
    Obj s("Stats");
    const J white = color(1, 1, 1, 0.95);
    Obj health("Health");
    health.comp("RectTransform", rect(0, 1, 52, -48, 40, 40))
        .comp("Image", image(color(0.85, 0.15, 0.12, 0.9), "builtin/rounded"));
    health.child(
        Obj("Cross_V").comp("RectTransform", rect(0.5, 0.5, 0, 0, 9, 28)).comp("Image", image(white)));
    health.child(
        Obj("Cross_H").comp("RectTransform", rect(0.5, 0.5, 0, 0, 28, 9)).comp("Image", image(white)));
    // The bar runs from the icon to the right; its fill is health / 100.
    Obj bar("Bar");
    bar.comp("RectTransform", rect(0.5, 0.5, 148, 0, 220, 18))
        .comp("Image", sliced(color(0, 0, 0, 0.45), false));
    J fill = image(color(0.85, 0.2, 0.15, 0.95));
    fill["type"] = "Filled";
    fill["fill_method"] = "Horizontal";
    fill["fill_amount"] = 1;
    bar.child(Obj("Fill").comp("RectTransform", stretch()).comp("Image", fill));
    health.child(std::move(bar));
    health.child(Obj("Value")
                     .comp("RectTransform", rect(0.5, 0.5, 322, 0, 110, 44))
                     .comp("Text", text("100%", 32, white, "MiddleLeft")));
    s.child(std::move(health));
    s.child(Obj("Ammo")
                .comp("RectTransform", rect(1, 1, -150, -48, 260, 50))
                .comp("Text", text("", 38, white, "MiddleRight")));
    // Grenades picked up in this level (the inventory's own count), under the ammunition.
    Obj grenades("Grenades");
    grenades.comp("RectTransform", rect(1, 1, -95, -100, 26, 26))
        .comp("Image", image(color(0.35, 0.42, 0.25, 0.95), "builtin/circle"));
    grenades.child(Obj("Value")
                       .comp("RectTransform", rect(0.5, 0.5, 42, 0, 50, 36))
                       .comp("Text", text("0", 24, white, "MiddleLeft")));
    s.child(std::move(grenades));
    Obj cross("Crosshair");
    cross.comp("RectTransform", rect(0.5, 0.5, 0, 0, 60, 60));
    const J tick = color(1, 1, 1, 0.85);
    cross.child(Obj("Top").comp("RectTransform", rect(0.5, 0.5, 0, 15, 3, 14)).comp("Image", image(tick)));
    cross.child(
        Obj("Bottom").comp("RectTransform", rect(0.5, 0.5, 0, -15, 3, 14)).comp("Image", image(tick)));
    cross.child(Obj("Left").comp("RectTransform", rect(0.5, 0.5, -15, 0, 14, 3)).comp("Image", image(tick)));
    cross.child(Obj("Right").comp("RectTransform", rect(0.5, 0.5, 15, 0, 14, 3)).comp("Image", image(tick)));
    cross.child(Obj("Dot").comp("RectTransform", rect(0.5, 0.5, 0, 0, 3, 3)).comp("Image", image(tick)));
    s.child(std::move(cross));
    return s;
}

Obj controls() {
    Obj c("Controls");
    // The move stick: its rest point is where the app's automation and a left thumb expect it.
    Obj stick("Move_Stick");
    stick.comp("RectTransform", rect(0.15, 0.25, 0, 0, 230, 230))
        .comp("Image", image(color(1, 1, 1, 0.22), "builtin/ring"));
    Obj handle("Handle");
    handle.comp("RectTransform", rect(0.5, 0.5, 0, 0, 120, 120))
        .comp("Image", image(color(1, 1, 1, 0.45), "builtin/circle", true))
        .comp("Joystick");
    stick.child(std::move(handle));
    c.child(std::move(stick));

    // The right thumb's cluster, round the fire button in the corner.
    const J red = color(0.8, 0.16, 0.12, 0.6), dark = color(0.1, 0.12, 0.1, 0.5);
    c.child(button("Fire", -135, 145, 170, red, "FIRE", "", "Fire_Weapon", "Stop_Fire_Weapon"));
    c.child(toggle_button("Aim", -290, 80, 100, dark, "AIM", "Aim_Weapon", "Aim_Down", "Aim_Up"));
    c.child(toggle_button("Crouch", -300, 205, 90, dark, "CROUCH", "Crouch", "Crouch_Down", "Crouch_Up"));
    c.child(button("Jump", -135, 305, 96, dark, "JUMP", "", "Jump_Press", "Jump_Release"));
    c.child(button("Melee", -260, 320, 86, dark, "MELEE", "", "Mele_Attack", "Stop_Mele_Attack"));
    c.child(button("Reload", -55, 410, 86, dark, "RELOAD", "Relaod_Weapon"));
    // The throw button carries the grenades owned (the saved count every throw spends).
    Obj grenade = button("Grenade", -180, 420, 86, color(0.22, 0.3, 0.16, 0.6), "GRENADE", "Grenade_Attack");
    Obj badge("Badge");
    badge.comp("RectTransform", rect(1, 1, -4, -4, 32, 32))
        .comp("Image", image(color(0.1, 0.12, 0.1, 0.85), "builtin/circle"));
    grenade.child(std::move(badge));
    grenade.child(Obj("Count")
                      .comp("RectTransform", rect(1, 1, -4, -4, 32, 32))
                      .comp("Text", text("0", 20, color(1, 1, 1, 0.97))));
    c.child(std::move(grenade));

    // Beside the ammunition it changes.
    Obj swap("Switch");
    swap.comp("RectTransform", rect(1, 1, -385, -48, 150, 56))
        .comp("Image", sliced(dark, true))
        .comp("Button", J{{"on_click", call("Switch_Weapon")}});
    swap.child(Obj("Label").comp("Text", text("SWITCH", 22, color(1, 1, 1, 0.95))));
    c.child(std::move(swap));

    // The medical kit under the health read-out: one per level, greyed once used or when none was bought.
    Obj kit = button("Medkit", 62, -132, 84, color(0.75, 0.16, 0.14, 0.6), "MEDKIT", "Use_Medkit", "", "", 0, 1);
    c.child(std::move(kit));

    Obj pause("Pause");
    pause.comp("RectTransform", rect(0.5, 1, 0, -46, 64, 64))
        .comp("Image", sliced(dark, true))
        .comp("Button", J{{"on_click", call("Pause")}});
    pause.child(Obj("Left").comp("RectTransform", rect(0.5, 0.5, -9, 0, 9, 28)).comp("Image", image(color(1, 1, 1, 0.95))));
    pause.child(Obj("Right").comp("RectTransform", rect(0.5, 0.5, 9, 0, 9, 28)).comp("Image", image(color(1, 1, 1, 0.95))));
    c.child(std::move(pause));
    return c;
}

// The HUD controller's references into the canvas.
J hud_fields() {
    J f = J::object();
    f["Grenade_Btn"] = hud::kGrenadeButton;
    f["Medkit_Btn"] = hud::kMedkitButton;
    f["H_Text"] = hud::kHealthValue;
    f["Grenade_Count"] = hud::kGrenadeCount;
    f["Health_Bar"] = hud::kHealthFill;
    f["Loading_Screen"] = hud::kLoadingScreen;
    f["Settings_Panel"] = hud::kSettingsPanel;
    f["Loading_Bar"] = hud::kLoadingBar;
    f["Aim_X"] = hud::kLookX;
    f["Aim_Y"] = hud::kLookY;
    f["Aim_On"] = std::string(hud::kControls) + "/Aim/On";
    f["Crouch_On"] = std::string(hud::kControls) + "/Crouch/On";
    return f;
}

}  // namespace

Obj build_canvas() {
    Obj canvas(hud::kCanvas);
    // The menu's HUD size and marker colour, applied at the level's start.
    J chosen = J::object();
    chosen["Groups"] = J::array({hud::kControls, hud::kStats});
    chosen["Markers"] = std::string(hud::kHud) + "/Indicators";
    // On a small, dense phone screen the controls grow to stay a finger's size.
    J layout = J::object();
    layout["reference_dpi"] = 320;
    canvas.layer("UI").comp("Canvas", layout).comp("Hud_Settings", chosen);

    Obj hud_root("HUD");
    hud_root.comp("UI_Controller", hud_fields());
    // The level's music: the HUD's start plays it while "Music" is 1.
    J music = J::object();
    music["clip"] = "sounds/game_music.wav";
    music["loop"] = true;
    music["volume"] = 0.45;
    hud_root.comp("AudioSource", music);
    J pain = J::object();
    pain["color"] = color(1, 1, 1, 1);
    pain["raycast_target"] = false;
    pain["texture"] = kPainTexture;
    hud_root.child(Obj("Pain_Flash").comp("RawImage", pain));
    hud_root.child(damage_marks());
    hud_root.child(stats());
    hud_root.child(controls());
    J marks = J::object();
    J style = J::object();
    style["on_screen"] = hud::kEnemyMarker;
    style["off_screen"] = "builtin/circle";
    style["color"] = color(1, 0.25, 0.18, 0.95);
    style["size"] = vec2(20, 20);
    style["lift"] = 0.03;
    style["keep_clear"] = 0.075;
    marks["styles"] = J::array({std::move(style)});
    marks["edge_buffer"] = 44;
    hud_root.child(Obj("Indicators").comp("OffScreenIndicator", marks));
    canvas.child(std::move(hud_root));

    // Over the HUD: the fade of both end sequences, then the panels that follow it.
    J fader_anim = J::object();
    fader_anim["controller"] = kFaderAnimator;
    // On the real clock: the picture must stay up once the end panel has stopped time.
    fader_anim["unscaled_time"] = true;
    canvas.child(Obj("Fader").comp("Image", image(color(0, 0, 0, 0))).comp("Animator", fader_anim));
    canvas.child(end_panel("Level_Complete_Panel", "LEVEL COMPLETE", "The area is secured. Well done, soldier!",
                           color(0.95, 0.78, 0.25), true));
    canvas.child(end_panel("Level_Failed_Panel", "LEVEL FAILED", "You were killed in action.",
                           color(0.9, 0.2, 0.15), false));
    canvas.child(paused_panel());
    // Settings opens over the pause panel; the loading view covers everything.
    canvas.child(settings_panel());
    canvas.child(loading_screen());
    return canvas;
}

Obj build_desktop_controls() {
    auto bind = [](const char* button, const std::string& control, const char* action) {
        J b = J::object();
        b["button"] = button;
        b["control"] = std::string(hud::kControls) + "/" + control;
        b["action"] = action;
        return b;
    };
    J fields = J::object();
    // A key works a control only when a finger could: Escape pauses while the game runs, and on the
    // pause or settings panel (which cover the pause button) it resumes.
    auto bind_at = [](const char* button, const std::string& control, const char* action) {
        J b = J::object();
        b["button"] = button;
        b["control"] = control;
        b["action"] = action;
        return b;
    };
    fields["bindings"] = J::array({bind("Fire1", "Fire", "Hold"), bind("Aim", "Aim", "Hold"),
                                   bind("Reload", "Reload", "Tap"), bind("Melee", "Melee", "Hold"),
                                   bind("Switch", "Switch", "Tap"), bind("Crouch", "Crouch", "Hold"),
                                   bind("ThrowGrenade", "Grenade", "Tap"), bind("Medkit", "Medkit", "Tap"),
                                   bind("Pause", "Pause", "Tap"),
                                   bind_at("Pause", std::string(hud::kPausedPanel) + "/Box/Resume", "Tap"),
                                   bind_at("Pause", std::string(hud::kSettingsPanel) + "/Box/Resume", "Tap")});
    fields["stick"] = hud::kStickHandle;
    return Obj("Desktop_Controls").comp("DesktopControls", fields);
}

void add_hud_assets(Files& files) {
    ClipBuilder fade("fade_in", 1.5, false);
    fade.property("", "Image", "color.a", {{0, 0}, {1.5, 1}});
    files.add(kFadeClip, fade.json());
    J fader = J::object();
    fader["parameters"] = J::array({{{"name", "FadeIn"}, {"type", "trigger"}}});
    fader["entry"] = "Idle";
    // The fade starts only from rest: the failure sequence sets the trigger every frame.
    fader["states"] = J::array({{{"name", "Idle"}}, {{"name", "FadeIn"}, {"clip", kFadeClip}}});
    fader["transitions"] = J::array(
        {{{"from", "Idle"}, {"to", "FadeIn"}, {"conditions", J::array({{{"parameter", "FadeIn"}}})}}});
    files.add(kFaderAnimator, fader);

    files.add_bytes(hud::kBloodScreen, blood_screen_png());
    files.add_bytes(hud::kHitMark, hit_mark_png());
    files.add_bytes(hud::kEnemyMarker, enemy_marker_png());
    files.add_bytes(kPainTexture, pain_vignette_png());
}

}  // namespace levelgen
