#include "tools/levelgen/weapons.h"

#include <map>
#include <stdexcept>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/rig.h"

namespace levelgen {

namespace {

const char* const kTracer = "templates/weapons/tracer.json";
const char* const kShell = "templates/weapons/shell.json";
const char* const kStrikeClip = "anim/weapons/melee_strike.clip.json";
const char* const kThrowClip = "anim/weapons/grenade_throw.clip.json";

std::string impact_template(const std::string& surface) {
    return "templates/weapons/impact_" + surface + ".json";
}

// What a kind of model does and sounds like.
struct KindLook {
    double fire_length;    // the fire clip, before its speed
    double reload_length;  // the reload clip
    double kick;           // degrees the muzzle climbs per shot
    const char* shot;
    const char* reload;
};

const KindLook& look_of(const std::string& kind) {
    static const std::map<std::string, KindLook> looks = {
        {"pistol", {0.2, 1.3, 7, "sounds/pistol_shot.wav", "sounds/reload_pistol.wav"}},
        {"smg", {0.1, 1.6, 3, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav"}},
        {"rifle", {0.12, 2.0, 4, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav"}},
        {"ak", {0.12, 2.1, 4.5, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav"}},
        {"sniper", {0.3, 2.6, 9, "sounds/sniper_shot.wav", "sounds/reload_rifle.wav"}},
        {"shotgun", {0.3, 0.6, 10, "sounds/shotgun_shot.wav", "sounds/reload_shotgun_shell.wav"}},
        {"mg", {0.1, 3.2, 3, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav"}},
    };
    auto it = looks.find(kind);
    if (it == looks.end()) throw std::logic_error("levelgen: no weapon look for " + kind);
    return it->second;
}

std::string clip_path(const std::string& kind, const std::string& what) {
    return "anim/weapons/" + kind + "_" + what + ".clip.json";
}

Pose model_pose(const V3& rotation, const V3& position) {
    Pose p;
    p.rotation["Model"] = rotation;
    p.position["Model"] = position;
    return p;
}

void add_kind_clips(Files& files, const std::string& kind) {
    const KindLook& k = look_of(kind);
    const V3 rest{0, 0, 0};
    {
        // The muzzle climbs and the gun comes back into the hand.
        const double l = k.fire_length;
        ClipBuilder c("fire", l, false);
        c.key(0, model_pose(rest, rest))
            .key(l * 0.3, model_pose({-k.kick, 0, 0}, {0, 0.004, -0.025}))
            .key(l, model_pose(rest, rest));
        files.add(clip_path(kind, "fire"), c.json());
    }
    {
        // Tilted and dipped while the magazine comes out and goes in.
        const double l = k.reload_length;
        const Pose dipped = model_pose({28, -12, -24}, {0.02, -0.07, 0.02});
        ClipBuilder c("reload", l, false);
        c.key(0, model_pose(rest, rest)).key(l * 0.2, dipped).key(l * 0.55, over(dipped, model_pose({34, -12, -24}, {0.02, -0.085, 0.02})));
        c.key(l * 0.8, dipped).key(l, model_pose(rest, rest));
        files.add(clip_path(kind, "reload"), c.json());
    }
    {
        ClipBuilder c("ready", 0.4, false);
        c.key(0, model_pose({45, 0, 0}, {0, -0.22, -0.05})).key(0.4, model_pose(rest, rest));
        files.add(clip_path(kind, "ready"), c.json());
    }
    {
        ClipBuilder c("hide", 0.3, false);
        c.key(0, model_pose(rest, rest)).key(0.3, model_pose({45, 0, 0}, {0, -0.22, -0.05}));
        files.add(clip_path(kind, "hide"), c.json());
    }
}

const char* const kKinds[] = {"pistol", "smg", "rifle", "ak", "sniper", "shotgun", "mg"};

std::string slot_path(const std::string& item) {
    return std::string(rig::kWeaponRoot) + "/" + item;
}

J flash_light() {
    J l = J::object();
    l["type"] = "Point";
    l["color"] = color(1, 0.78, 0.45);
    l["intensity"] = 3;
    l["range"] = 20;
    return l;
}

J muzzle_smoke() {
    J s = J::object();
    s["duration"] = num(0.1);
    s["looping"] = false;
    s["play_on_awake"] = false;
    s["start_lifetime"] = vec2(0.4, 0.7);
    s["start_speed"] = vec2(0.2, 0.5);
    s["start_size"] = vec2(0.04, 0.07);
    s["start_color"] = color(0.8, 0.8, 0.78, 0.35);
    s["end_color"] = color(0.7, 0.7, 0.7, 0);
    s["end_size"] = 4;
    s["gravity"] = num(-0.02);
    s["drag"] = 1;
    s["emission_rate"] = 0;
    s["shape_angle"] = 15;
    s["max_particles"] = 24;
    s["blend"] = "Alpha";
    return s;
}

// A burst of particles: chips, dust, sparks, a splash or blood.
J burst(const J& start, const J& end, int count, double speed, double size, double life, double gravity,
        const char* blend) {
    J p = J::object();
    p["duration"] = num(0.1);
    p["looping"] = false;
    p["start_lifetime"] = vec2(life * 0.5, life);
    p["start_speed"] = vec2(speed * 0.4, speed);
    p["start_size"] = vec2(size * 0.6, size);
    p["start_color"] = start;
    p["end_color"] = end;
    p["end_size"] = num(1.8);
    p["gravity"] = num(gravity);
    p["drag"] = 1;
    p["emission_rate"] = 0;
    p["bursts"] = J::array({{{"time", 0}, {"count", count}}});
    p["shape"] = "Cone";
    p["shape_angle"] = 35;
    p["max_particles"] = count;
    p["blend"] = blend;
    return p;
}

struct Surface {
    const char* name;
    J start, end;
    int count;
    double speed, size, life, gravity;
    const char* blend;
    bool decal;
    double lifetime;  // of the whole effect
};

const std::vector<Surface>& surfaces() {
    static const std::vector<Surface> s = {
        {"normal", color(0.55, 0.5, 0.42, 0.8), color(0.5, 0.46, 0.4, 0), 8, 2.5, 0.12, 0.6, 0.6, "Alpha", true, 8},
        {"concrete", color(0.7, 0.7, 0.68, 0.85), color(0.6, 0.6, 0.6, 0), 10, 3, 0.12, 0.7, 0.5, "Alpha", true, 8},
        {"wood", color(0.55, 0.38, 0.2, 1), color(0.45, 0.3, 0.15, 0), 8, 3, 0.05, 0.7, 1.5, "Alpha", true, 8},
        {"metal", color(1, 0.85, 0.45, 1), color(1, 0.5, 0.1, 0), 12, 6, 0.03, 0.3, 1.2, "Additive", true, 8},
        {"water", color(0.75, 0.85, 0.95, 0.8), color(0.7, 0.8, 0.9, 0), 14, 3.5, 0.08, 0.6, 1.5, "Alpha", false, 1.5},
        {"glass", color(0.85, 0.95, 1, 0.9), color(0.8, 0.9, 1, 0), 12, 3, 0.03, 0.6, 1.5, "Additive", true, 8},
        {"blood", color(0.55, 0.02, 0.02, 1), color(0.35, 0, 0, 0), 10, 2, 0.09, 0.5, 1, "Alpha", false, 1.5},
        {"melee", color(0.6, 0.56, 0.5, 0.7), color(0.5, 0.5, 0.5, 0), 5, 1.5, 0.08, 0.4, 0.5, "Alpha", false, 1.5},
        {"nodecal", color(0.6, 0.56, 0.5, 0.8), color(0.5, 0.5, 0.5, 0), 8, 2.5, 0.1, 0.5, 0.6, "Alpha", false, 1.5},
    };
    return s;
}

J impact(const Surface& s) {
    Obj root(std::string("Impact_") + s.name);
    // The effect's up axis lies along the surface; the particles leave along its forward axis.
    Obj spray("Spray");
    spray.rot({-90, 0, 0}).comp("ParticleSystem", burst(s.start, s.end, s.count, s.speed, s.size, s.life, s.gravity, s.blend));
    root.child(std::move(spray));
    if (s.decal) {
        J hole = J::object();
        hole["mesh"] = "builtin/plane";
        hole["material"] = "materials/weapons/bullet_hole.json";
        root.child(Obj("Hole").pos({0, 0.004, 0}).scale({0.07, 1, 0.07}).comp("MeshRenderer", hole));
    }
    root.comp("Expire", {{"seconds", num(s.lifetime)}});
    return J{{"root", std::move(root).json()}};
}

J tracer() {
    Obj t("Tracer");
    J line = J::object();
    line["start_width"] = num(0.012);
    line["end_width"] = num(0.03);
    line["start_color"] = color(1, 0.9, 0.6, 0.9);
    line["end_color"] = color(1, 0.8, 0.4, 0.2);
    line["blend"] = "Additive";
    t.comp("LineRenderer", line).comp("Expire", {{"seconds", num(0.05)}});
    return J{{"root", std::move(t).json()}};
}

J shell() {
    Obj s("Shell");
    J box = J::object();
    box["size"] = vec({0.012, 0.012, 0.03});
    J body = J::object();
    // Heavy enough that the ejection's push sends it a little up and to the side, not out of sight.
    body["mass"] = 2;
    body["angular_drag"] = 2;
    J model = J::object();
    model["mesh"] = "builtin/cylinder";
    model["material"] = "builtin/default";
    model["color"] = color(0.85, 0.65, 0.25);
    s.comp("BoxCollider", box).comp("RigidBody", body).comp("Expire", {{"seconds", 3}});
    s.child(Obj("Case").rot({90, 0, 0}).scale({0.012, 0.03, 0.012}).comp("MeshRenderer", model));
    return J{{"root", std::move(s).json()}};
}

}  // namespace

const std::vector<WeaponSpec>& weapon_table() {
    static const std::vector<WeaponSpec> table = {
        // item, class, damage, range, hip spread, aim spread, clip, spare, interval, rays
        {"M-1911", "genericShooter", 34, 60, 0.05, 0.012, 8, 64, 0.25},
        {"SMG", "genericShooter", 24, 70, 0.07, 0.025, 30, 240, 0.085},
    };
    return table;
}

const WeaponSpec* weapon_spec(const std::string& item) {
    for (const WeaponSpec& w : weapon_table()) {
        if (w.item == item) return &w;
    }
    return nullptr;
}

void dress_weapon_slot(Obj& slot, const std::string& item, const std::string& kind, const V3& hold,
                       const V3& muzzle) {
    const WeaponSpec* spec = weapon_spec(item);
    if (!spec) return;
    const KindLook& look = look_of(kind);
    const std::string path = slot_path(item);

    J flash = J::object();
    flash["mesh"] = "builtin/sphere";
    flash["material"] = "builtin/unlit";
    flash["color"] = color(1, 0.85, 0.45);
    Obj flash_object("Flash");
    flash_object.layer("Weapon").inactive();
    flash_object.child(Obj("Core").layer("Weapon").pos({0, 0, 0.05}).scale({0.05, 0.05, 0.12}).comp("MeshRenderer", flash));
    flash_object.child(Obj("Light").layer("Weapon").comp("Light", flash_light()));
    Obj muzzle_object("Muzzle");
    muzzle_object.layer("Weapon").pos(muzzle);
    muzzle_object.comp("AudioSource", {{"volume", num(0.9)}});
    muzzle_object.child(std::move(flash_object));
    muzzle_object.child(Obj("Smoke").layer("Weapon").comp("ParticleSystem", muzzle_smoke()));
    slot.child(std::move(muzzle_object));
    slot.child(Obj("Shell_Pos").layer("Weapon").pos({0.04, 0.03, 0.08}));

    J w = J::object();
    w["normalposition"] = vec(hold);
    // Aiming brings the gun to the middle, its top just under the line of sight.
    w["aimposition"] = vec({0, -0.05 - 1.6 * muzzle.y, hold.z + 0.04});
    w["retractPos"] = vec(hold + V3{0, -0.35, 0});
    w["runposition"] = vec(hold + V3{-0.04, -0.05, -0.02});
    w["weaponnormalFOV"] = 55;
    w["weaponaimFOV"] = 42;
    w["myAudioSource"] = path;
    w["fireAudioSource"] = path + "/Muzzle";
    w["emptySound"] = "sounds/empty_click.wav";
    w["fireSound"] = look.shot;
    w["readySound"] = "sounds/weapon_ready.wav";
    w["reloadSound"] = look.reload;
    w["projectilecount"] = spec->rays;
    w["spreadNormal"] = num(spec->spread_hip);
    w["spreadAim"] = num(spec->spread_aim);
    w["damage"] = num(spec->damage);
    w["range"] = num(spec->range);
    w["fireAnim"] = clip_path(kind, "fire");
    w["fireAnimSpeed"] = num(look.fire_length / spec->interval);
    w["reloadAnim"] = clip_path(kind, "reload");
    w["readyAnim"] = clip_path(kind, "ready");
    w["hideAnim"] = clip_path(kind, "hide");
    w["shell"] = kShell;
    w["shellPos"] = path + "/Shell_Pos";
    w["ammo"] = spec->spare;
    w["currentammo"] = spec->clip;
    w["muzzle"] = path + "/Muzzle/Flash";
    w["muzzlesmoke"] = path + "/Muzzle/Smoke";
    w["weaponcamera"] = weapon_rig::kWeaponCamera;
    w["recoilCamera"] = rig::kCamera;
    w["grenadethrower"] = weapon_rig::kGrenadeHand;
    w["meleeweapon"] = weapon_rig::kMelee;
    w["rayfirer"] = rig::kCamera;
    w["player"] = rig::kPlayer;
    J clips = J::object();
    clips["play_automatically"] = false;
    slot.comp("ClipPlayer", clips).comp("AudioSource", {{"volume", num(0.8)}}).comp(spec->cls, w);
}

Obj build_melee_object() {
    // A knife thrust from the lower right: the strike lands at the clip's 0.2 s.
    J blade = J::object();
    blade["mesh"] = "builtin/box";
    blade["material"] = "builtin/default";
    blade["color"] = color(0.7, 0.72, 0.75);
    J grip = blade;
    grip["color"] = color(0.1, 0.1, 0.1);
    Obj knife("Knife");
    knife.layer("Weapon").pos({0.18, -0.2, 0.25});
    knife.child(Obj("Blade").layer("Weapon").pos({0, 0, 0.1}).scale({0.012, 0.03, 0.16}).comp("MeshRenderer", blade));
    knife.child(Obj("Grip").layer("Weapon").scale({0.025, 0.035, 0.1}).comp("MeshRenderer", grip));
    J player = J::object();
    player["clip"] = kStrikeClip;
    player["play_automatically"] = false;
    J melee = J::object();
    melee["attackSound"] = "sounds/melee_swing.wav";
    melee["myAudioSource"] = weapon_rig::kMelee;
    melee["attackAnims"] = J::array({kStrikeClip});
    melee["rayfirer"] = rig::kCamera;
    Obj m("Melee");
    m.layer("Weapon").inactive().comp("ClipPlayer", player).comp("AudioSource", {{"volume", num(0.9)}}).comp("meleeWeapon", melee);
    m.child(std::move(knife));
    return m;
}

Obj build_grenade_hand() {
    // The hand that throws: its clip sets how long a weapon stays lowered for a throw. The throw
    // itself ("throwstuff") is the throwables' part.
    J skin = J::object();
    skin["mesh"] = "builtin/sphere";
    skin["material"] = "builtin/default";
    skin["color"] = color(0.82, 0.64, 0.5);
    J player = J::object();
    player["clip"] = kThrowClip;
    Obj hand("Hand");
    hand.layer("Weapon").pos({-0.15, -0.25, 0.3}).scale({0.07, 0.06, 0.1}).comp("MeshRenderer", skin);
    Obj g("Grenade_Hand");
    g.layer("Weapon").inactive().comp("ClipPlayer", player);
    g.child(std::move(hand));
    return g;
}

J resolver_fields() {
    J r = J::object();
    r["mask"] = J::array({"Default", "Enemy", "Ground"});
    r["lineprefab"] = kTracer;
    r["impactnormal"] = impact_template("normal");
    r["impactconcrete"] = impact_template("concrete");
    r["impactwood"] = impact_template("wood");
    r["impactblood"] = impact_template("blood");
    r["impactwater"] = impact_template("water");
    r["impactmetal"] = impact_template("metal");
    r["impactglass"] = impact_template("glass");
    r["impactmelee"] = impact_template("melee");
    r["impactnodecal"] = impact_template("nodecal");
    return r;
}

void add_weapon_assets(Files& files) {
    for (const char* kind : kKinds) add_kind_clips(files, kind);
    {
        Pose rest, out;
        rest.position["Knife"] = {0.18, -0.2, 0.25};
        rest.rotation["Knife"] = {10, -20, 0};
        out.position["Knife"] = {0.05, -0.1, 0.55};
        out.rotation["Knife"] = {0, 0, 0};
        ClipBuilder c("strike", 0.5, false);
        c.key(0, rest).key(0.2, out).key(0.5, rest);
        files.add(kStrikeClip, c.json());
    }
    {
        Pose low, up, thrown;
        low.position["Hand"] = {-0.15, -0.3, 0.25};
        up.position["Hand"] = {-0.1, 0.05, 0.15};
        thrown.position["Hand"] = {-0.05, -0.05, 0.5};
        ClipBuilder c("throw", 0.9, false);
        c.key(0, low).key(0.35, up).key(0.55, thrown).key(0.9, low);
        files.add(kThrowClip, c.json());
    }
    for (const Surface& s : surfaces()) files.add(impact_template(s.name), impact(s));
    files.add(kTracer, tracer());
    files.add(kShell, shell());
    J hole = J::object();
    hole["color"] = color(0.05, 0.05, 0.05, 0.85);
    hole["texture"] = "builtin/soft_dot";
    hole["lit"] = false;
    hole["blend"] = "alpha";
    files.add("materials/weapons/bullet_hole.json", hole);
}

}  // namespace levelgen
