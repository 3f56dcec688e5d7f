/*
 * Builds the JSON for the player's firearms, knife and grenade hand. One half writes assets into
 * `Files`: animation clips, particle and projectile templates, and a decal material. The other
 * half builds rig objects whose component fields name those assets and their own child objects by
 * path. Nothing but strings ties the halves together, so both take paths from the same small
 * helpers, and an object's name has to agree with the paths that mention it. Two static tables
 * drive the work: one by model kind for motion and sound, one by item for combat values and
 * component class.
 */
#include "tools/levelgen/weapons.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/rig.h"

namespace levelgen {

// The clip writers and the component fields both build their paths here, so a change of pattern
// reaches both at once. For example, "ak" and "fire" give anim/weapons/ak_fire.clip.json.
std::string clip_path(const std::string& kind, const std::string& what) {
    return "anim/weapons/" + kind + "_" + what + ".clip.json";
}

// Sets rotation and position together, so a key made from this pose states both for "Model". The
// left gun of a pair is a different target, "Left/Model", and its poses are filled in by hand in
// add_class_clips().
Pose model_pose(const V3& rotation, const V3& position) {
    Pose p;
    p.rotation["Model"] = rotation;
    p.position["Model"] = position;
    return p;
}

namespace {

// These four paths are each used twice: where the asset is added in add_weapon_assets(), and where
// an object or the resolver refers to it.
const char* const kTracer = "templates/weapons/tracer.json";
const char* const kShell = "templates/weapons/shell.json";
const char* const kStrikeClip = "anim/weapons/melee_strike.clip.json";
const char* const kThrowClip = "anim/weapons/grenade_throw.clip.json";

// A file exists just for the names listed in surfaces(); another name still yields a path, but to
// nothing that add_weapon_assets() writes.
std::string impact_template(const std::string& surface) {
    return "templates/weapons/impact_" + surface + ".json";
}

// What a kind of model does and sounds like.
struct KindLook {
    // Also the numerator of the playback speed in dress_weapon_slot(), so changing it reshapes the
    // motion without changing the rate of fire.
    double fire_length;    // the fire clip, before its speed
    double reload_length;  // the reload clip
    // Stored as a positive number and negated in the fire clip, where a negative X rotation lifts
    // the muzzle. At 0, as for the flamer, the gun still slides back but does not tilt.
    double kick;           // degrees the muzzle climbs per shot
    const char* shot;
    const char* reload;
    double top;  // the model's highest point above its origin
};

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. An unknown kind throws instead of falling back to a default, which stops the
// generation at a misspelt name.
const KindLook& look_of(const std::string& kind) {
    static const std::map<std::string, KindLook> looks = {
        {"pistol", {0.2, 1.3, 7, "sounds/pistol_shot.wav", "sounds/reload_pistol.wav", 0.06}},
        {"smg", {0.1, 1.6, 3, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav", 0.075}},
        {"rifle", {0.12, 2.0, 4, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav", 0.085}},
        {"ak", {0.12, 2.1, 4.5, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav", 0.085}},
        {"sniper", {0.3, 2.6, 9, "sounds/sniper_shot.wav", "sounds/reload_rifle.wav", 0.15}},
        {"shotgun", {0.3, 0.6, 10, "sounds/shotgun_shot.wav", "sounds/reload_shotgun_shell.wav", 0.06}},
        {"mg", {0.1, 1.4, 3, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav", 0.135}},
        {"revolver", {0.35, 0.5, 9, "sounds/pistol_shot.wav", "sounds/reload_pistol.wav", 0.06}},
        {"crossbow", {0.3, 1.8, 3, "sounds/crossbow_shot.wav", "sounds/reload_rifle.wav", 0.075}},
        {"flamer", {0.1, 2.2, 0, "sounds/flame_loop.wav", "sounds/reload_rifle.wav", 0.095}},
        {"minigun", {0.05, 3.0, 1.5, "sounds/rifle_shot.wav", "sounds/reload_rifle.wav", 0.13}},
        {"energy", {0.15, 1.8, 3, "sounds/energy_shot.wav", "sounds/reload_rifle.wav", 0.07}},
    };
    auto it = looks.find(kind);
    if (it == looks.end()) throw std::logic_error("levelgen: no weapon look for " + kind);
    return it->second;
}


// Writes the four clips that dress_weapon_slot() names for a weapon of any class: fire, reload,
// ready and hide. Each of them has the gun at rest at the end where it meets normal holding, so
// one can follow another without a jump.
void add_kind_clips(Files& files, const std::string& kind) {
    const KindLook& k = look_of(kind);
    const V3 rest{0, 0, 0};
    {
        // The muzzle climbs and the gun comes back into the hand.
        const double l = k.fire_length;
        ClipBuilder c("fire", l, false);
        // The kick peaks at 30% of the clip and the remaining 70% brings the gun back. For the
        // pistol, 0.2 s long with a kick of 7, that is -7 degrees at 0.06 s and rest again at 0.2
        // s.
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
        // Key times are shares of the reload length, so a longer reload slows the whole motion
        // evenly. With the pistol's 1.3 s the gun is down at 0.26 s, at the middle pose at 0.715
        // s, dipped again at 1.04 s and at rest at 1.3 s.
        c.key(0, model_pose(rest, rest)).key(l * 0.2, dipped).key(l * 0.55, over(dipped, model_pose({34, -12, -24}, {0.02, -0.085, 0.02})));
        c.key(l * 0.8, dipped).key(l, model_pose(rest, rest));
        files.add(clip_path(kind, "reload"), c.json());
    }
    {
        ClipBuilder c("ready", 0.4, false);
        // Starts from the lowered pose in which the hide clip ends: 45 degrees of pitch and 0.22
        // down. The two poses have to stay equal, or the gun would be put away at one place and
        // drawn from another.
        c.key(0, model_pose({45, 0, 0}, {0, -0.22, -0.05})).key(0.4, model_pose(rest, rest));
        files.add(clip_path(kind, "ready"), c.json());
    }
    {
        ClipBuilder c("hide", 0.3, false);
        c.key(0, model_pose(rest, rest)).key(0.3, model_pose({45, 0, 0}, {0, -0.22, -0.05}));
        files.add(clip_path(kind, "hide"), c.json());
    }
}

// Must list the same kinds as the map in look_of(). A kind found here alone makes
// add_weapon_assets() throw; a kind found in the map alone gets through dress_weapon_slot() with
// paths to clips that were not written.
const char* const kKinds[] = {"pistol", "smg",      "rifle",  "ak",      "sniper", "shotgun",
                             "mg",     "revolver", "crossbow", "flamer", "minigun", "energy"};

// A clip of the model (or of `part`) going from rest through `poses` back to rest.
void add_motion(Files& files, const std::string& kind, const std::string& name, double length,
                const std::vector<std::pair<double, Pose>>& poses) {
    // The rest keys at 0 and at `length` are added here, so callers pass just what lies between.
    // Their times are in seconds, not shares of the length, and the calls below give them in
    // rising order, strictly inside the clip.
    ClipBuilder c(name, length, false);
    c.key(0, model_pose({0, 0, 0}, {0, 0, 0}));
    for (const auto& [t, p] : poses) c.key(t, p);
    c.key(length, model_pose({0, 0, 0}, {0, 0, 0}));
    files.add(clip_path(kind, name), c.json());
}

// The clips some classes add: pump and bolt cycles, shell and chamber reloads, second stages.
void add_class_clips(Files& files) {
    // Filed under "shotgun" whatever model is shown: both the "shotgun" and the "blaster" class
    // refer to this pump clip by that fixed name.
    add_motion(files, "shotgun", "pump", 0.45, {{0.2, model_pose({-4, 0, 6}, {0, -0.01, -0.05})}});
    add_motion(files, "shotgun", "toreload", 0.35, {{0.3, model_pose({20, -20, -25}, {0.02, -0.05, 0})}});
    add_motion(files, "shotgun", "lastreload", 0.5, {{0.15, model_pose({20, -20, -25}, {0.02, -0.05, 0})}});
    add_motion(files, "sniper", "bolt", 0.8,
               {{0.2, model_pose({6, 0, 18}, {0, -0.02, 0})}, {0.6, model_pose({6, 0, 18}, {0, -0.02, -0.03})}});
    // These are the two kinds for which dress_weapon_slot() asks for a "reload2" clip: "mg" for
    // the machinegun class and "rifle" for Thumper.
    for (const char* kind : {"mg", "rifle"})
        add_motion(files, kind, "reload2", 1.4, {{0.3, model_pose({20, -10, -15}, {0.02, -0.06, 0})},
                                                 {1.1, model_pose({24, -10, -15}, {0.02, -0.07, 0})}});
    add_motion(files, "revolver", "toreload", 0.5, {{0.4, model_pose({30, 0, -60}, {0, -0.04, 0})}});
    // One round going in. The rest keys that add_motion() puts at both ends are only 0.01 s away
    // from the open pose, so the gun stays tilted for nearly the whole clip and the clip can be
    // repeated for round after round, with a small dip at 0.15 s.
    add_motion(files, "revolver", "chamber", 0.3,
               {{0.01, model_pose({30, 0, -60}, {0, -0.04, 0})}, {0.15, model_pose({34, 0, -60}, {0, -0.05, 0})},
                {0.29, model_pose({30, 0, -60}, {0, -0.04, 0})}});
    // Takes over from the open pose at 0.01 s and uses the remaining 0.39 s to bring the revolver
    // back to rest.
    add_motion(files, "revolver", "lastreload", 0.4, {{0.01, model_pose({30, 0, -60}, {0, -0.04, 0})}});
    {
        // The left gun of a pair has its own fire clip, keyed on its own model.
        Pose rest, kick;
        rest.rotation["Left/Model"] = {0, 0, 0};
        rest.position["Left/Model"] = {0, 0, 0};
        kick.rotation["Left/Model"] = {-7, 0, 0};
        kick.position["Left/Model"] = {0, 0.004, -0.025};
        // Repeats the pistol's fire clip by hand: 0.2 s long, 7 degrees of kick, peak at 0.2 * 0.3
        // = 0.06 s. If the pistol's entry in look_of() changes, these numbers have to follow, or
        // the two guns of a pair will kick differently.
        ClipBuilder c("fire_left", 0.2, false);
        c.key(0, rest).key(0.06, kick).key(0.2, rest);
        files.add(clip_path("pistol", "fire_left"), c.json());
    }
}

// The slot object has to sit under the weapon root and bear the item's exact name, spaces
// included, because every path to a slot's own parts starts with this string.
std::string slot_path(const std::string& item) {
    return std::string(rig::kWeaponRoot) + "/" + item;
}

// Hangs under the "Flash" object, which starts inactive, so the light comes and goes with the
// flash and needs no switch of its own.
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
    // Negative gravity lets the smoke drift upward.
    s["gravity"] = num(-0.02);
    s["drag"] = 1;
    // With a rate of 0, no burst list and play_on_awake off, these settings emit nothing by
    // themselves; the particles have to be asked for, with room for 24 at a time.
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
    // The figures passed in are upper bounds and the lower ones are fixed shares of them. Metal,
    // with speed 6, size 0.03 and life 0.3, gives speeds from 2.4 to 6, sizes from 0.018 to 0.03
    // and lives from 0.15 to 0.3 s.
    p["start_lifetime"] = vec2(life * 0.5, life);
    p["start_speed"] = vec2(speed * 0.4, speed);
    p["start_size"] = vec2(size * 0.6, size);
    p["start_color"] = start;
    p["end_color"] = end;
    p["end_size"] = num(1.8);
    p["gravity"] = num(gravity);
    p["drag"] = 1;
    p["emission_rate"] = 0;
    // Everything leaves in a single burst at time 0, since the rate is 0. The limit max_particles
    // is the same count, so the whole burst fits and raising one without the other would cut it
    // short.
    p["bursts"] = J::array({{{"time", 0}, {"count", count}}});
    p["shape"] = "Cone";
    p["shape_angle"] = 35;
    p["max_particles"] = count;
    p["blend"] = blend;
    return p;
}

// The rows of surfaces() fill these fields by position, so a field added or moved here has to be
// added or moved in each row.
struct Surface {
    const char* name;
    J start, end;
    int count;
    double speed, size, life, gravity;
    const char* blend;
    bool decal;
    // Has to outlast the longest particle life, 0.7 s in the table. Surfaces with a decal get 8 s
    // so that the hole stays visible for a while; those without get 1.5 s, enough for the
    // particles to fade.
    double lifetime;  // of the whole effect
};

// One row for each impact field in resolver_fields(). The name becomes part of the template's
// path, so a renamed or removed row also needs a change there.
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
        // The hole is lifted 0.004 off the surface; lying in exactly the same plane, the two would
        // flicker through each other.
        root.child(Obj("Hole").pos({0, 0.004, 0}).scale({0.07, 1, 0.07}).comp("MeshRenderer", hole));
    }
    // Sits on the root, so the spray and the hole go together when the time is up.
    root.comp("SelfDestroy", {{"m_time", num(s.lifetime)}});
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
    t.comp("LineRenderer", line).comp("SelfDestroy", {{"m_time", num(0.05)}});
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
    s.comp("BoxCollider", box).comp("RigidBody", body).comp("SelfDestroy", {{"m_time", 3}});
    // The turn by 90 degrees about X lays the cylinder's long Y axis along Z, the long side of the
    // collision box on the parent.
    s.child(Obj("Case").rot({90, 0, 0}).scale({0.012, 0.03, 0.012}).comp("MeshRenderer", model));
    return J{{"root", std::move(s).json()}};
}

// Keyed by component class, not by item, so weapons of one class share a projectile; both pulser
// items in the table fire the same one.
std::string projectile_template(const std::string& cls) {
    return "templates/weapons/" + cls + "_projectile.json";
}

// A body launched from the muzzle that sticks where it strikes (the arrow component) and glows.
J projectile(const std::string& name, double speed, double damage, double radius, const J& tint, bool glow) {
    Obj p(name);
    p.layer("Projectile");
    J body = J::object();
    body["mass"] = num(0.2);
    // Glowing shots fly straight, while the crossbow's bolt is pulled down on its way.
    body["use_gravity"] = !glow;
    p.comp("SphereCollider", {{"radius", num(radius)}})
        .comp("RigidBody", body)
        .comp("Launched", {{"speed", num(speed)}})
        .comp("arrow", {{"damage", num(damage)}})
        .comp("SelfDestroy", {{"m_time", 3}});
    J model = J::object();
    model["mesh"] = glow ? "builtin/sphere" : "builtin/box";
    model["material"] = glow ? "builtin/unlit" : "builtin/default";
    model["color"] = tint;
    // The glowing body is sized from the collision radius and stretched along its flight: radius
    // 0.06 gives 0.12 by 0.12 by 0.3. The bolt has a fixed size, and its radius affects the
    // collider alone.
    p.child(Obj("Model").layer("Projectile").scale(glow ? V3{radius * 2, radius * 2, radius * 5} : V3{0.01, 0.01, 0.4})
                .comp("MeshRenderer", model));
    if (glow) {
        J light = J::object();
        light["type"] = "Point";
        light["color"] = tint;
        light["intensity"] = num(1.5);
        light["range"] = 4;
        p.child(Obj("Glow").comp("Light", light));
    }
    return J{{"root", std::move(p).json()}};
}

// The damages repeat those in weapon_table(): 45 for the pulser rows, 90 for the slugger, 120 for
// the crossbow. They are separate literals, so a change in the table does not reach the templates.
void add_projectiles(Files& files) {
    files.add(projectile_template("pulser"), projectile("Pulse", 60, 45, 0.06, color(0.3, 0.85, 1), true));
    files.add(projectile_template("slugger"), projectile("Slug", 90, 90, 0.04, color(0.9, 0.55, 0.2), true));
    files.add(projectile_template("crossbow"), projectile("Bolt", 70, 120, 0.03, color(0.55, 0.4, 0.2), false));
}

}  // namespace

// Rows are filled by position in the order of WeaponSpec. Those that stop after the interval get
// the default of one ray; the two shotgun rows give 8 and 9. The class is used as a component name
// and also picks the extra parts in dress_weapon_slot(), so it has to be spelt exactly as it is
// there.
const std::vector<WeaponSpec>& weapon_table() {
    static const std::vector<WeaponSpec> table = {
        // item, class, damage, range, hip spread, aim spread, clip, spare, interval, rays
        {"M-1911", "genericShooter", 34, 60, 0.05, 0.012, 8, 64, 0.25},
        {"SMG", "genericShooter", 24, 70, 0.07, 0.025, 30, 240, 0.085},
        {"CS_125", "genericShooter", 22, 70, 0.075, 0.028, 32, 256, 0.07},
        {"JH-52", "revolver", 70, 70, 0.045, 0.01, 6, 42, 0.45},
        {"DG-66", "akimboShooter", 28, 55, 0.07, 0.025, 24, 192, 0.12},
        {"MS-122", "genericShooter", 20, 60, 0.08, 0.03, 40, 320, 0.06},
        {"RT-21", "pulser", 45, 80, 0.04, 0.015, 20, 120, 0.2},
        {"CB-34", "crossbow", 120, 90, 0.02, 0.005, 1, 24, 0.3},
        {"AK-74", "genericShooter", 38, 100, 0.06, 0.018, 30, 210, 0.1},
        {"ABR-45", "Thumper", 60, 90, 0.05, 0.015, 2, 40, 0.3},
        {"LB-VORTOX", "pulser", 45, 100, 0.035, 0.012, 24, 144, 0.15},
        {"AUG-65", "genericShooter", 36, 110, 0.055, 0.015, 30, 210, 0.09},
        {"AS-33", "genericShooter", 34, 100, 0.06, 0.018, 30, 240, 0.085},
        {"SCAR-22", "genericShooter", 42, 110, 0.055, 0.014, 20, 160, 0.11},
        {"SG-711", "slugger", 90, 70, 0.05, 0.02, 8, 56, 0.4},
        {"FT-FF", "flamethrower", 5, 12, 0.05, 0.05, 100, 300, 0.1},
        {"RSA-SNIPER", "sniper", 150, 200, 0.1, 0.002, 5, 30, 0.35},
        {"M4-SNIPER", "sniper", 170, 220, 0.1, 0.002, 5, 30, 0.35},
        {"T91-SNIPER", "sniper", 190, 240, 0.1, 0.0015, 6, 36, 0.35},
        {"M44-SNIPER", "sniper", 220, 260, 0.1, 0.001, 5, 30, 0.4},
        {"SHOTGUN", "shotgun", 22, 40, 0.12, 0.08, 6, 36, 0.3, 8},
        {"HMG-900", "machinegun", 40, 120, 0.08, 0.03, 100, 300, 0.08},
        {"DHMG-1000", "minigun", 30, 120, 0.09, 0.04, 200, 600, 0.05},
        {"REMINGTON-1100 SHOTGUN", "blaster", 24, 45, 0.11, 0.07, 7, 42, 0.28, 9},
        {"AK-47 Assault Rifle", "genericShooter", 45, 100, 0.065, 0.02, 30, 210, 0.1},
        {"M4-A1 Assault Rifle", "genericShooter", 40, 110, 0.05, 0.014, 30, 240, 0.085},
        {"AK-9 Rifle", "genericShooter", 48, 110, 0.055, 0.016, 20, 160, 0.11},
    };
    return table;
}

// Compares the whole name, case and spaces included. The pointer leads into the static table, so
// it stays valid and must not be freed by the caller.
const WeaponSpec* weapon_spec(const std::string& item) {
    for (const WeaponSpec& w : weapon_table()) {
        if (w.item == item) return &w;
    }
    return nullptr;
}

namespace {

// A null tint leaves the color field out altogether, which is different from writing white.
J mesh_renderer(const std::string& mesh, const J& tint = J()) {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = kGunMaterial;
    if (!tint.is_null()) r["color"] = tint;
    return r;
}

// The flash (a bright core and a short point light), the smoke and the shot's own audio source.
Obj muzzle_object(const std::string& name, const V3& at) {
    J flash = J::object();
    flash["mesh"] = "builtin/sphere";
    flash["material"] = "builtin/unlit";
    flash["color"] = color(1, 0.85, 0.45);
    Obj flash_object("Flash");
    // The core and the light are both children of this object, so switching it on or off handles
    // them as one. The smoke is its sibling and can linger after the flash is gone.
    flash_object.layer("Weapon").inactive();
    flash_object.child(
        Obj("Core").layer("Weapon").pos({0, 0, 0.05}).scale({0.05, 0.05, 0.12}).comp("MeshRenderer", flash));
    flash_object.child(Obj("Light").layer("Weapon").comp("Light", flash_light()));
    Obj m(name);
    m.layer("Weapon").pos(at);
    m.comp("AudioSource", {{"volume", num(0.9)}});
    m.child(std::move(flash_object));
    m.child(Obj("Smoke").layer("Weapon").comp("ParticleSystem", muzzle_smoke()));
    return m;
}

// Small rounds (belt, cylinder) or a shell in the hand: brass, red or grey.
Obj round_model(const std::string& name, const V3& at, const V3& size, const J& tint) {
    return Obj(name).layer("Weapon").pos(at).scale(size).comp("MeshRenderer", mesh_renderer("builtin/cylinder", tint));
}

J flames() {
    J f = J::object();
    f["looping"] = true;
    f["duration"] = 1;
    f["start_lifetime"] = vec2(0.5, 0.7);
    // Before drag, a flame reaches between 11 * 0.5 = 5.5 and 14 * 0.7 = 9.8 units, so speed and
    // lifetime together set the visible length of the jet. The range in the weapon table is a
    // separate number.
    f["start_speed"] = vec2(11, 14);
    f["start_size"] = vec2(0.15, 0.3);
    f["start_color"] = color(1, 0.7, 0.25, 0.9);
    f["end_color"] = color(0.9, 0.25, 0.05, 0);
    f["end_size"] = 6;
    f["gravity"] = num(-0.1);
    f["drag"] = num(0.8);
    f["emission_rate"] = 0;
    f["shape_angle"] = 7;
    f["max_particles"] = 80;
    f["collision"] = true;
    // The same three layers as the mask in resolver_fields(), so flames and bullets are stopped by
    // the same things.
    f["collides_with"] = J::array({"Default", "Enemy", "Ground"});
    return f;
}

const J kBrass = color(0.85, 0.65, 0.25);

}  // namespace

void dress_weapon_slot(Obj& slot, const std::string& item, const std::string& kind, const V3& hold,
                       const V3& muzzle) {
    const WeaponSpec* spec = weapon_spec(item);
    // An item without a row leaves the slot untouched, and its kind is not even looked up.
    if (!spec) return;
    // Looked up before the first child is added, so an unknown kind throws while the slot is still
    // unchanged.
    const KindLook& look = look_of(kind);
    const std::string path = slot_path(item);
    const std::string& cls = spec->cls;

    // The names "Muzzle", "Flash", "Smoke" and "Shell_Pos" are repeated in the path strings below;
    // rename one and its fields point at nothing.
    slot.child(muzzle_object("Muzzle", muzzle));
    slot.child(Obj("Shell_Pos").layer("Weapon").pos({0.04, 0.03, 0.08}));

    J w = J::object();
    w["normalposition"] = vec(hold);
    // Aiming brings the gun to the middle, its top (sights, scope) just under the line of sight.
    w["aimposition"] = vec({0, -0.015 - look.top, hold.z + 0.04});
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
    // Fits one fire clip into one shot interval: a 0.12 s clip at an interval of 0.1 s plays at
    // 1.2 times its speed. The interval is the divisor, so it must not be 0.
    w["fireAnimSpeed"] = num(look.fire_length / spec->interval);
    w["reloadAnim"] = clip_path(kind, "reload");
    w["readyAnim"] = clip_path(kind, "ready");
    w["hideAnim"] = clip_path(kind, "hide");
    w["shell"] = kShell;
    w["shellPos"] = path + "/Shell_Pos";
    w["ammo"] = spec->spare;
    // The loaded rounds go here, while "ammo" above takes the spare ones; the two are counted
    // apart.
    w["currentammo"] = spec->clip;
    // Points at the flash inside the muzzle object, not at the muzzle itself, which also carries
    // the audio source of the shot.
    w["muzzle"] = path + "/Muzzle/Flash";
    w["muzzlesmoke"] = path + "/Muzzle/Smoke";
    w["weaponcamera"] = weapon_rig::kWeaponCamera;
    w["recoilCamera"] = rig::kCamera;
    w["grenadethrower"] = weapon_rig::kGrenadeHand;
    w["meleeweapon"] = weapon_rig::kMelee;
    w["rayfirer"] = rig::kCamera;
    w["player"] = rig::kPlayer;

    if (cls == "blaster" || cls == "shotgun") {
        w["pumpAnim"] = clip_path("shotgun", "pump");
        w["pumpSound"] = "sounds/shotgun_pump.wav";
    }
    // The blaster shares the pump above but not this part: the clips and the shell in the hand for
    // loading round by round belong to the shotgun class alone.
    if (cls == "shotgun") {
        w["toreloadAnim"] = clip_path("shotgun", "toreload");
        w["lastreloadAnim"] = clip_path("shotgun", "lastreload");
        // Starts hidden, to be shown through the "handshell" field.
        slot.child(round_model("Hand_Shell", {0.03, -0.06, 0.1}, {0.022, 0.06, 0.022}, color(0.7, 0.1, 0.08)).inactive());
        w["handshell"] = path + "/Hand_Shell";
    }
    if (cls == "sniper") w["ejectshellAnim"] = clip_path("sniper", "bolt");
    if (cls == "machinegun" || cls == "Thumper") {
        w["reload2Anim"] = clip_path(cls == "machinegun" ? "mg" : "rifle", "reload2");
        w["reload2Sound"] = "sounds/reload_rifle.wav";
    }
    if (cls == "machinegun") {
        // The belt hangs from the left of the receiver, eight rounds.
        Obj belt("Belt");
        belt.layer("Weapon").pos({-0.05, -0.02, 0.1});
        for (int i = 0; i < 8; ++i) {
            const std::string name = "Round_" + std::to_string(i + 1);
            // Each round hangs 0.012 further left and 0.015 lower than the one before, so Round_8
            // ends at (-0.084, -0.105). Objects and "bullet" fields both count from 1, while the
            // loop counts from 0.
            belt.child(round_model(name, {-0.012 * i, -0.015 * i, 0}, {0.012, 0.04, 0.012}, kBrass).rot({0, 0, 90}));
            w["bullet" + std::to_string(i + 1)] = path + "/Belt/" + name;
        }
        slot.child(std::move(belt));
    }
    if (cls == "minigun") {
        // The barrels are a mesh of their own so that they can turn about Z while the body of the
        // gun stays still.
        slot.child(Obj("Barrels").layer("Weapon").comp("MeshRenderer", mesh_renderer(weapon_mesh("minigun_barrels"))));
        slot.child(Obj("Servo").layer("Weapon").comp("AudioSource", {{"volume", num(0.5)}}));
        w["barrels"] = path + "/Barrels";
        w["barrelrotatedirection"] = vec({0, 0, 1});
        w["servosound"] = "sounds/minigun_servo.wav";
        w["servoAudioSource"] = path + "/Servo";
    }
    if (cls == "revolver") {
        w["toreloadAnim"] = clip_path("revolver", "toreload");
        w["lastreloadAnim"] = clip_path("revolver", "lastreload");
        Obj cylinder("Cylinder");
        cylinder.layer("Weapon").pos({0, 0.03, 0.026});
        for (int i = 0; i < 6; ++i) {
            // Six rounds stand 60 degrees apart on a circle of radius 0.016: Round_1 at (0.016,
            // 0), Round_2 at about (0.008, 0.014). Six is also the clip size in the revolver's
            // row, so each loaded round has its own model.
            const double a = i * 3.14159265 / 3;
            const std::string name = "Round_" + std::to_string(i + 1);
            cylinder.child(round_model(name, {0.016 * std::cos(a), 0.016 * std::sin(a), 0}, {0.009, 0.004, 0.009},
                                       kBrass)
                               .rot({90, 0, 0}));
            w["bullet" + std::to_string(i + 1)] = path + "/Cylinder/" + name;
            // Each round has its own field, though all six name the same chamber clip.
            w["reloadB" + std::to_string(i + 1) + "Anim"] = clip_path("revolver", "chamber");
        }
        slot.child(std::move(cylinder));
    }
    if (cls == "akimboShooter") {
        Obj left("Left");
        left.layer("Weapon").pos({-0.25, 0, 0});
        // Must be called "Model" inside "Left", because the fire_left clip is keyed on
        // "Left/Model". The ordinary clips are keyed on "Model" alone and do not move this second
        // gun.
        left.child(Obj("Model").layer("Weapon").comp("MeshRenderer", mesh_renderer(weapon_mesh(kind))));
        left.child(muzzle_object("Muzzle", muzzle));
        left.child(Obj("Shell_Pos").layer("Weapon").pos({-0.04, 0.03, 0.08}));
        slot.child(std::move(left));
        w["leftmuzzle"] = path + "/Left/Muzzle/Flash";
        w["leftmuzzlesmoke"] = path + "/Left/Muzzle/Smoke";
        w["leftshellPos"] = path + "/Left/Shell_Pos";
        w["leftfireAnim"] = clip_path("pistol", "fire_left");
        w["leftfireAudioSource"] = path + "/Left/Muzzle";
    }
    if (cls == "Thumper") {
        // The ordinary muzzle serves as the left one, and this second one sits 0.035 below it.
        // Each has its own flash and smoke, so the barrels can fire separately.
        slot.child(muzzle_object("Muzzle_Right", muzzle + V3{0, -0.035, 0}));
        w["muzzleLeft"] = path + "/Muzzle/Flash";
        w["muzzleRight"] = path + "/Muzzle_Right/Flash";
        w["muzzlesmokeLeft"] = path + "/Muzzle/Smoke";
        w["muzzlesmokeRight"] = path + "/Muzzle_Right/Smoke";
        for (const char* side : {"Left", "Right"}) {
            // The magazines stand 0.024 apart between centres and are 0.02 wide, which leaves a
            // gap of 0.004 between them.
            const double x = std::string(side) == "Left" ? -0.012 : 0.012;
            slot.child(Obj(std::string("Magazine_") + side).layer("Weapon").pos({x, -0.1, 0.13}).scale({0.02, 0.15, 0.05})
                           .comp("MeshRenderer", mesh_renderer("builtin/box", color(0.1, 0.1, 0.1))));
            w[std::string("clipShell") + side] = path + "/Magazine_" + side;
        }
    }
    if (cls == "pulser" || cls == "slugger" || cls == "crossbow") {
        w["projectile"] = projectile_template(cls);
        // The muzzle object stays active, unlike its flash child, and so gives a steady launch
        // point.
        w["projectilePos"] = path + "/Muzzle";
    }
    if (cls == "crossbow") {
        // The bolt seen lying on the bow, a separate object from the projectile that is launched;
        // the "arrow" field gives the weapon a handle on it.
        slot.child(Obj("Nocked").layer("Weapon").pos({0, 0.04, 0.15}).scale({0.008, 0.008, 0.36}).comp(
            "MeshRenderer", mesh_renderer("builtin/box", color(0.55, 0.4, 0.2))));
        w["arrow"] = path + "/Nocked";
    }
    if (cls == "flamethrower") {
        Obj fire("Flames");
        // The particles and the damage component share one object, placed at the muzzle. The field
        // below takes a list of paths, hence the array around a single one.
        fire.pos(muzzle).comp("ParticleSystem", flames()).comp("flamedamage");
        slot.child(std::move(fire));
        w["flames"] = J::array({path + "/Flames"});
    }
    J clips = J::object();
    clips["play_automatically"] = false;
    // The weapon component goes on last because `w` is handed over here; a field set after this
    // line would have to reach the slot some other way. The audio source added beside it is the
    // one that "myAudioSource" names by the slot's own path.
    slot.comp("ClipPlayer", clips).comp("AudioSource", {{"volume", num(0.8)}}).comp(cls, w);
}

Obj build_melee_object() {
    // A knife thrust from the lower right: the strike lands at the clip's 0.2 s.
    J blade = J::object();
    blade["mesh"] = "builtin/box";
    blade["material"] = "builtin/default";
    blade["color"] = color(0.7, 0.72, 0.75);
    // Copies the blade's mesh and material, so only the colour has to be replaced.
    J grip = blade;
    grip["color"] = color(0.1, 0.1, 0.1);
    Obj knife("Knife");
    // The same position as the rest pose of the strike clip in add_weapon_assets(); if they
    // differ, the knife jumps when the clip starts.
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
    // The name "Melee" is the last part of weapon_rig::kMelee, by which the weapons find this
    // object. It starts inactive and out of view.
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
    // The grenade sits on the fist, fuze and spoon up, and goes where the throw takes the hand;
    // its scale undoes the fist's.
    J grenade = J::object();
    grenade["mesh"] = soldier_mesh("grenade");
    grenade["material"] = kGunMaterial;
    // The position is measured in the fist's scaled space: 0.75 * 0.06 puts the grenade 0.045
    // above its centre, and 0.1 * 0.1 puts it 0.01 forward. The throw clip repeats this offset as
    // `on_fist`, so the two have to change together.
    hand.child(Obj("Held_Grenade").layer("Weapon").pos({0, 0.75, 0.1}).scale({1 / 0.07, 1 / 0.06, 1 / 0.1})
                   .comp("MeshRenderer", grenade));
    Obj g("Grenade_Hand");
    g.layer("Weapon").inactive().comp("ClipPlayer", player);
    g.child(std::move(hand));
    return g;
}

// Each impact field takes a template that add_weapon_assets() writes from the row of the same name
// in surfaces(). The mask names neither "Weapon" nor "Projectile", the layers given to the gun
// parts and to the launched shots.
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
    add_class_clips(files);
    add_projectiles(files);
    {
        Pose rest, out;
        rest.position["Knife"] = {0.18, -0.2, 0.25};
        rest.rotation["Knife"] = {10, -20, 0};
        out.position["Knife"] = {0.05, -0.1, 0.55};
        out.rotation["Knife"] = {0, 0, 0};
        ClipBuilder c("strike", 0.5, false);
        // The thrust is over at 0.2 s and the slower 0.3 s after it draws the knife back to where
        // it began, so the next strike starts from the same pose.
        c.key(0, rest).key(0.2, out).key(0.5, rest);
        files.add(kStrikeClip, c.json());
    }
    {
        // Raised beside the head (not into the eye), then forward; the held grenade is on the fist
        // until the hand lets it go (the throw's "ejectdelay", 0.55 s), then out of sight below it.
        const V3 on_fist{0, 0.75, 0.1}, gone{0, -6, 0};
        Pose low, up, thrown, released, back;
        low.position["Hand"] = {-0.15, -0.3, 0.25};
        up.position["Hand"] = {-0.16, -0.02, 0.28};
        thrown.position["Hand"] = {-0.06, -0.06, 0.5};
        // The hand keeps its place between these two poses, so that in the moment of release the
        // grenade alone moves.
        released.position["Hand"] = thrown.position["Hand"];
        back.position["Hand"] = low.position["Hand"];
        low.position["Hand/Held_Grenade"] = up.position["Hand/Held_Grenade"] = on_fist;
        thrown.position["Hand/Held_Grenade"] = on_fist;
        released.position["Hand/Held_Grenade"] = back.position["Hand/Held_Grenade"] = gone;
        ClipBuilder c("throw", 0.9, false);
        // The keys at 0.54 and 0.56 s enclose the release at 0.55 s. In those 0.02 s the held
        // grenade drops from 0.75 to -6 in the fist's scaled space, about 0.4 units, too quickly
        // to be seen as a fall. Moving the release means moving both keys.
        c.key(0, low).key(0.35, up).key(0.54, thrown).key(0.56, released).key(0.9, back);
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
    // The path is written out here and again in impact(), and has to be the same in both. One
    // material serves every surface that leaves a hole.
    files.add("materials/weapons/bullet_hole.json", hole);
}

}  // namespace levelgen
