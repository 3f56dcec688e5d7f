#include "tools/levelgen/hud.h"

#include <string>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/pictures.h"

// Laid out at 1280 x 720 canvas units; every control is anchored to the corner
// or edge it belongs to, so it stays on screen at any aspect.
namespace levelgen {

namespace {

const char* const kFaderAnimator = "anim/ui/fader.animator.json";
const char* const kFadeClip = "anim/ui/fade_in.clip.json";
const char* const kPainTexture = "textures/pain_flash.png";

J rect(double ax, double ay, double x, double y, double w, double h) {
    J r = J::object();
    r["anchor_min"] = vec2(ax, ay);
    r["anchor_max"] = vec2(ax, ay);
    r["anchored_position"] = vec2(x, y);
    r["size_delta"] = vec2(w, h);
    return r;
}

J image(const J& colour, const std::string& sprite = "", bool takes_touches = false) {
    J i = J::object();
    i["color"] = colour;
    if (!sprite.empty()) i["sprite"] = sprite;
    if (!takes_touches) i["raycast_target"] = false;
    return i;
}

J text(const std::string& words, double size, const J& colour, const char* alignment = "MiddleCenter") {
    J t = J::object();
    t["color"] = colour;
    t["raycast_target"] = false;
    t["text"] = words;
    t["font_size"] = static_cast<int>(size + 0.5);
    t["alignment"] = alignment;
    return t;
}

J call(const std::string& method) {
    J binding = J::object();
    binding["target"] = hud::kHud;
    binding["method"] = method;
    return J::array({std::move(binding)});
}

// A round touch button with its caption. `pressed`/`released` bind pointer down and up, `clicked` a tap.
Obj button(const std::string& name, double x, double y, double size, const J& colour,
           const std::string& caption, const std::string& clicked, const std::string& pressed = "",
           const std::string& released = "") {
    Obj b(name);
    J events = J::object();
    if (!clicked.empty()) events["on_click"] = call(clicked);
    if (!pressed.empty()) events["on_pointer_down"] = call(pressed);
    if (!released.empty()) events["on_pointer_up"] = call(released);
    b.comp("RectTransform", rect(1, 0, x, y, size, size))
        .comp("Image", image(colour, "builtin/circle", true))
        .comp("Button", events);
    b.child(Obj("Ring").comp("Image", image(color(1, 1, 1, 0.55), "builtin/ring")));
    b.child(Obj("Label").comp("Text", text(caption, size * 0.2, color(1, 1, 1, 0.95))));
    return b;
}

Obj panel(const std::string& name, const std::string& title, const std::string& line, const J& accent) {
    Obj p(name);
    p.inactive();
    Obj box("Box");
    J frame = image(color(0.06, 0.08, 0.07, 0.88), "builtin/rounded", true);
    frame["type"] = "Sliced";
    box.comp("RectTransform", rect(0.5, 0.5, 0, 0, 640, 300)).comp("Image", frame);
    box.child(Obj("Title")
                  .comp("RectTransform", rect(0.5, 0.5, 0, 60, 600, 90))
                  .comp("Text", text(title, 60, accent)));
    box.child(Obj("Line")
                  .comp("RectTransform", rect(0.5, 0.5, 0, -30, 600, 60))
                  .comp("Text", text(line, 28, color(0.9, 0.9, 0.88))));
    box.child(Obj("Rule").comp("RectTransform", rect(0.5, 0.5, 0, 10, 520, 3)).comp("Image", image(accent)));
    p.child(Obj("Dim").comp("Image", image(color(0, 0, 0, 0.35), "", true)));
    p.child(std::move(box));
    return p;
}

Obj stats() {
    Obj s("Stats");
    const J white = color(1, 1, 1, 0.95);
    Obj health("Health");
    health.comp("RectTransform", rect(0, 1, 56, -52, 44, 44))
        .comp("Image", image(color(0.85, 0.15, 0.12, 0.9), "builtin/rounded"));
    health.child(
        Obj("Cross_V").comp("RectTransform", rect(0.5, 0.5, 0, 0, 10, 30)).comp("Image", image(white)));
    health.child(
        Obj("Cross_H").comp("RectTransform", rect(0.5, 0.5, 0, 0, 30, 10)).comp("Image", image(white)));
    health.child(Obj("Value")
                     .comp("RectTransform", rect(0.5, 0.5, 78, 0, 100, 50))
                     .comp("Text", text("10", 36, white, "MiddleLeft")));
    s.child(std::move(health));
    s.child(Obj("Ammo")
                .comp("RectTransform", rect(1, 1, -150, -52, 260, 50))
                .comp("Text", text("", 38, white, "MiddleRight")));
    Obj grenades("Grenades");
    grenades.comp("RectTransform", rect(1, 1, -260, -104, 30, 30))
        .comp("Image", image(color(0.35, 0.42, 0.25, 0.95), "builtin/circle"));
    grenades.child(Obj("Value")
                       .comp("RectTransform", rect(0.5, 0.5, 45, 0, 60, 40))
                       .comp("Text", text("0", 28, white, "MiddleLeft")));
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

    const J red = color(0.8, 0.16, 0.12, 0.6), dark = color(0.1, 0.12, 0.1, 0.5);
    c.child(button("Fire", -150, 160, 180, red, "FIRE", "", "Fire_Weapon", "Stop_Fire_Weapon"));
    c.child(button("Aim", -330, 105, 110, dark, "AIM", "Aim_Weapon"));
    c.child(button("Melee", -300, 275, 100, dark, "MELEE", "", "Mele_Attack", "Stop_Mele_Attack"));
    c.child(button("Reload", -150, 355, 100, dark, "RELOAD", "Relaod_Weapon"));
    c.child(button("Crouch", -470, 72, 96, dark, "CROUCH", "Crouch"));
    Obj swap("Switch");
    J frame = image(dark, "builtin/rounded", true);
    frame["type"] = "Sliced";
    swap.comp("RectTransform", rect(1, 1, -120, -170, 170, 64))
        .comp("Image", frame)
        .comp("Button", J{{"on_click", call("Switch_Weapon")}});
    swap.child(Obj("Label").comp("Text", text("SWITCH", 24, color(1, 1, 1, 0.95))));
    c.child(std::move(swap));
    return c;
}

}  // namespace

Obj build_canvas() {
    Obj canvas(hud::kCanvas);
    canvas.layer("UI").comp("Canvas");

    Obj hud_root("HUD");
    hud_root.comp("UI_Controller");
    J pain = J::object();
    pain["color"] = color(1, 1, 1, 1);
    pain["raycast_target"] = false;
    pain["texture"] = kPainTexture;
    hud_root.child(Obj("Pain_Flash").comp("RawImage", pain));
    hud_root.child(stats());
    hud_root.child(controls());
    J marks = J::object();
    J style = J::object();
    style["on_screen"] = "builtin/ring";
    style["off_screen"] = "builtin/circle";
    style["color"] = color(1, 0.25, 0.18, 0.9);
    style["size"] = vec2(30, 30);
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
    canvas.child(panel("Level_Complete_Panel", "LEVEL COMPLETE", "The area is secured. Well done, soldier!",
                       color(0.95, 0.78, 0.25)));
    canvas.child(
        panel("Level_Failed_Panel", "LEVEL FAILED", "You were killed in action.", color(0.9, 0.2, 0.15)));
    canvas.child(panel("Paused_Panel", "PAUSED", "", color(0.85, 0.85, 0.8)));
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
    fields["bindings"] = J::array({bind("Fire1", "Fire", "Hold"), bind("Aim", "Aim", "Tap"),
                                   bind("Reload", "Reload", "Tap"), bind("Melee", "Melee", "Hold"),
                                   bind("Switch", "Switch", "Tap"), bind("Crouch", "Crouch", "Tap")});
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
    files.add_bytes(kPainTexture, pain_vignette_png());
}

}  // namespace levelgen
