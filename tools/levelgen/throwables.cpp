/*
 * Builds what the player's explosives need: templates for the grenade, fire bomb, fire, broken
 * bottle, remote bomb and rocket, the clips of the explosive weapons, and the components that turn
 * an empty slot into such a weapon. add_throwables() writes the files, while
 * dress_explosive_slot() and dress_grenade_hand() only put paths to them into component fields.
 * Both sides take these paths from the same constants and from clip_path(), so a rename has to go
 * through those. Objects are built as Obj, given components and children, and then moved into
 * their parent or into JSON, after which they must not be used.
 */
#include "tools/levelgen/throwables.h"

#include "tools/levelgen/anim.h"
#include "tools/levelgen/effects.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/rig.h"
#include "tools/levelgen/weapons.h"

namespace levelgen {

namespace {

// These two stay private because only fire_bomb() refers to them. add_throwables() must write
// both, or the bomb's fields would name templates that do not exist.
const char* const kFireArea = "templates/fire_area.json";
const char* const kBrokenBottle = "templates/broken_bottle.json";

// The material defaults to the built-in one; the remote bomb's lamp passes the unlit material
// instead, so that its red does not depend on the lighting.
J shape(const char* mesh, const J& colour, const char* material = "builtin/default") {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = material;
    r["color"] = colour;
    return r;
}

// The gravity key is written only to turn gravity off, so a body without it relies on the format's
// default. Only the rocket passes false.
J body(double mass, bool gravity = true) {
    J b = J::object();
    b["mass"] = num(mass);
    if (!gravity) b["use_gravity"] = false;
    b["angular_drag"] = num(0.5);
    return b;
}

// A base that callers adjust by overwriting keys on the returned object. Size is the upper bound
// of a range: 0.9 gives flames of 0.54 to 0.9.
J flames(double rate, double size, bool looping) {
    J f = J::object();
    f["duration"] = 1;
    f["looping"] = looping;
    f["play_on_awake"] = true;
    f["start_lifetime"] = vec2(0.35, 0.8);
    f["start_speed"] = vec2(0.8, 2.2);
    f["start_size"] = vec2(size * 0.6, size);
    f["start_color"] = color(1, 0.62, 0.2, 0.95);
    f["end_color"] = color(0.7, 0.15, 0.02, 0);
    f["end_size"] = num(0.4);
    f["gravity"] = num(-0.25);
    f["emission_rate"] = num(rate);
    f["shape_angle"] = 15;
    // Wide enough for a fire on the ground. The flames of the rag, the rocket and the lighter must
    // overwrite it, or they would start up to 1.6 units away from their object.
    f["shape_radius"] = num(1.6);
    // The ground fire emits 90 a second for at most 0.8 s each, so about 72 are alive at once,
    // well below this cap.
    f["max_particles"] = 160;
    return f;
}

// Thrown by the grenade hand: 2 s later it leaves the blast.
J player_grenade() {
    Obj g("Hand_Grenade");
    g.layer("Projectile");
    // The collider sits on the root beside the body, and the Model child only draws. No delay is
    // written among the grenade's fields, only the path of the explosion.
    g.comp("SphereCollider", {{"radius", num(0.07)}, {"bounciness", num(0.3)}})
        .comp("RigidBody", body(0.4))
        .comp("grenade", {{"explosion", kBlast}});
    J model = J::object();
    // The grenade shares its mesh with the soldiers' one. No colour is set, unlike in shape().
    model["mesh"] = soldier_mesh("grenade");
    model["material"] = "builtin/default";
    g.child(Obj("Model").layer("Projectile").comp("MeshRenderer", model));
    return J{{"root", std::move(g).json()}};
}

// A bottle with a burning rag; it bursts into fire on its first contact.
J fire_bomb() {
    Obj b("Fire_Bomb");
    b.layer("Projectile");
    J fields = J::object();
    // Both fields hold template paths, not objects, so the fire and the shards are separate files
    // that can be changed without touching the bomb.
    fields["explosion"] = kFireArea;
    fields["brokenmodel"] = kBrokenBottle;
    // One sphere of 0.08 on the root stands for the whole bottle, since the bottle and the neck
    // carry no colliders of their own.
    b.comp("SphereCollider", {{"radius", num(0.08)}}).comp("RigidBody", body(0.6)).comp("molotovcocktail", fields);
    b.child(Obj("Bottle").layer("Projectile").scale({0.1, 0.24, 0.1})
                .comp("MeshRenderer", shape("builtin/cylinder", color(0.35, 0.55, 0.25, 0.85))));
    b.child(Obj("Neck").layer("Projectile").pos({0, 0.16, 0}).scale({0.04, 0.08, 0.04})
                .comp("MeshRenderer", shape("builtin/cylinder", color(0.35, 0.55, 0.25, 0.85))));
    // Emits 40 a second with sizes of 0.072 to 0.12, then narrows the radius and slows the
    // particles so that the flame stays a small tongue on the rag.
    J flame = flames(40, 0.12, true);
    flame["shape_radius"] = num(0.02);
    flame["start_speed"] = vec2(0.2, 0.6);
    // Particles in world space stay where they were emitted, so the flame draws out behind the
    // flying bottle instead of moving rigidly with it.
    flame["simulation_space"] = "World";
    b.child(Obj("Rag_Flame").pos({0, 0.22, 0}).comp("ParticleSystem", flame));
    return J{{"root", std::move(b).json()}};
}

// What a fire bomb leaves: flames on the ground for 8 s that burn soldiers standing in them.
J fire_area() {
    Obj f("Fire");
    f.layer("Projectile");
    J burn = J::object();
    // The burning reaches 2.5, further than the 1.6 radius in which the flames start, so its edge
    // lies beyond where they are emitted. At 40 a second for 8 s, the figures add up to 320 for a
    // target that stays in it throughout.
    burn["radius"] = num(2.5);
    burn["damagePerSecond"] = 40;
    burn["lifetime"] = 8;
    J voice = J::object();
    voice["clip"] = "sounds/fire_burst.wav";
    voice["spatial"] = "3D";
    voice["min_distance"] = 5;
    voice["max_distance"] = 60;
    // The sound starts as soon as the template is spawned, so nothing else has to trigger it.
    voice["play_on_enable"] = true;
    f.comp("Burning_Ground", burn).comp("AudioSource", voice).comp("ParticleSystem", flames(90, 0.9, true));
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.55, 0.2);
    light["intensity"] = num(2.2);
    light["range"] = 9;
    J flicker = J::object();
    // The flicker's bounds of 1.2 and 3 lie on both sides of the light's own 2.2; keep them so if
    // the light is made brighter or dimmer.
    flicker["minFlickerIntensity"] = num(1.2);
    flicker["maxFlickerIntensity"] = num(3);
    f.child(Obj("Glow").pos({0, 1, 0}).comp("Light", light).comp("Lightflicker", flicker));
    return J{{"root", std::move(f).json()}};
}

J broken_bottle() {
    Obj b("Broken_Bottle");
    // Two seconds longer than the fire's 8, so shards left at the same moment are still there when
    // the flames end.
    b.comp("SelfDestroy", {{"m_time", 10}});
    const V3 shards[] = {{0.08, 0.01, 0.03}, {-0.06, 0.01, 0.07}, {0.02, 0.01, -0.09}};
    int i = 0;
    for (const V3& at : shards) {
        // Each shard turns 40 degrees further than the last (0, 40, 80), so three equal boxes do
        // not look alike. They have neither collider nor body and stay where they are placed.
        b.child(Obj("Shard_" + std::to_string(i)).pos(at).rot({0, 40.0 * i, 0}).scale({0.07, 0.01, 0.05})
                    .comp("MeshRenderer", shape("builtin/box", color(0.35, 0.55, 0.25, 0.85))));
        ++i;
    }
    return J{{"root", std::move(b).json()}};
}

// A charge with a blinking lamp, placed on a surface and set off by the detonator.
J remote_bomb() {
    Obj b("Remote_Bomb");
    b.layer("Projectile");
    // The collider repeats the Case's scale, because the Case only draws. Change both sizes
    // together or the bomb will float above its surface or sink into it.
    b.comp("BoxCollider", {{"size", vec({0.22, 0.12, 0.08})}})
        .comp("RigidBody", body(1.2))
        .comp("remotebomb", {{"explosion", kBlast}});
    b.child(Obj("Case").scale({0.22, 0.12, 0.08}).comp("MeshRenderer", shape("builtin/box", color(0.3, 0.32, 0.26))));
    // The collider's top is at 0.06, half of 0.12, so a lamp centred at 0.065 stands out of the
    // case instead of being buried in it.
    b.child(Obj("Lamp").pos({0.07, 0.065, 0}).scale({0.025, 0.025, 0.025})
                .comp("MeshRenderer", shape("builtin/sphere", color(1, 0.1, 0.05), "builtin/unlit")));
    return J{{"root", std::move(b).json()}};
}

// The launcher's rocket: pushed along its nose every step, a smoke trail behind, the blast at its
// first contact (and 800 rocket damage to a tank or a helicopter it hits).
J player_rocket() {
    Obj r("Rocket");
    r.layer("Projectile");
    J fields = J::object();
    fields["explosion"] = kBlast;
    fields["speed"] = 100;
    // The capsule lies along Z, the axis the rocket flies on. Gravity is off, so the flight does
    // not sag.
    r.comp("CapsuleCollider", {{"radius", num(0.06)}, {"height", num(0.5)}, {"direction", "Z"}})
        .comp("RigidBody", body(1, false))
        .comp("rocket", fields);
    // Cone and cylinder stand along Y; the 90 degree turn lays them along Z, which makes the
    // middle number of their scale the length along the flight.
    r.child(Obj("Warhead").layer("Projectile").pos({0, 0, 0.2}).rot({90, 0, 0}).scale({0.1, 0.14, 0.1})
                .comp("MeshRenderer", shape("builtin/cone", color(0.3, 0.34, 0.26))));
    r.child(Obj("Tube").layer("Projectile").rot({90, 0, 0}).scale({0.08, 0.2, 0.08})
                .comp("MeshRenderer", shape("builtin/cylinder", color(0.3, 0.34, 0.26))));
    J trail = J::object();
    trail["duration"] = 1;
    trail["looping"] = true;
    trail["play_on_awake"] = true;
    trail["start_lifetime"] = vec2(0.8, 1.6);
    trail["start_speed"] = vec2(0.2, 0.6);
    trail["start_size"] = vec2(0.25, 0.4);
    trail["start_color"] = color(0.8, 0.78, 0.74, 0.5);
    trail["end_color"] = color(0.6, 0.6, 0.58, 0);
    trail["end_size"] = 4;
    trail["emission_rate"] = 70;
    trail["shape_angle"] = 6;
    // The smoke must stay behind in the world to form a trail. At most 70 a second live for 1.6 s,
    // about 112 particles, which fits under the cap of 160.
    trail["simulation_space"] = "World";
    trail["max_particles"] = 160;
    trail["blend"] = "Alpha";
    J flame = flames(80, 0.18, true);
    flame["shape_radius"] = num(0.02);
    flame["start_lifetime"] = vec2(0.05, 0.12);
    // The exhaust, by contrast, has to move with the rocket. In world space, a particle living
    // 0.12 s at the rocket's speed of 100 would be left 12 units behind.
    flame["simulation_space"] = "Local";
    // The half turn points both emitters backwards, away from the nose.
    r.child(Obj("Exhaust").pos({0, 0, -0.3}).yaw(180).comp("ParticleSystem", flame));
    r.child(Obj("Trail").pos({0, 0, -0.35}).yaw(180).comp("ParticleSystem", trail));
    return J{{"root", std::move(r).json()}};
}


// --- The weapons in the hands ---


// Clips of the three explosive weapons, on their "Model": ready, hide, fire (the launcher's kick, the
// bottle's throw, the detonator's press), reload (the next rocket, bottle or charge comes up) and
// the fire bomb's idle sway, its empty hand and the charge's placing.
void add_explosive_clips(Files& files) {
    const V3 rest{0, 0, 0};
    // The lowered pose, out of view. Ready starts from it and hide ends on it, so one weapon can
    // go down and the next come up without a visible jump.
    const Pose down = model_pose({45, 0, 0}, {0, -0.22, -0.05});
    // These names are the kinds that dress_explosive_slot() must be given, since it builds its
    // clip paths from them. Another kind would point at clips not written here.
    for (const char* kind : {"launcher", "c40", "molotov"}) {
        const std::string k = kind;
        ClipBuilder ready("ready", 0.5, false);
        ready.key(0, down).key(0.5, model_pose(rest, rest));
        files.add(clip_path(k, "ready"), ready.json());
        ClipBuilder hide("hide", 0.3, false);
        hide.key(0, model_pose(rest, rest)).key(0.3, down);
        files.add(clip_path(k, "hide"), hide.json());
        ClipBuilder reload("reload", k == "launcher" ? 1.6 : 0.8, false);
        const double l = k == "launcher" ? 1.6 : 0.8;
        // Keys fall at 0, 30, 70 and 100 percent of the length: 0, 0.48, 1.12 and 1.6 s for the
        // launcher. The weapon is held low in between, where a part can appear unseen.
        reload.key(0, model_pose(rest, rest)).key(l * 0.3, down).key(l * 0.7, down).key(l, model_pose(rest, rest));
        files.add(clip_path(k, "reload"), reload.json());
    }
    ClipBuilder kick("fire", 0.6, false);
    kick.key(0, model_pose(rest, rest)).key(0.08, model_pose({-12, 0, 0}, {0, 0.02, -0.12})).key(0.6, model_pose(rest, rest));
    files.add(clip_path("launcher", "fire"), kick.json());
    // The arm draws back until 0.55 s and then swings through 100 degrees in 0.09 s. The clip ends
    // on the lowered pose, not at rest, because the bottle has left the hand.
    ClipBuilder toss("fire", 1.0, false);
    toss.key(0, model_pose(rest, rest))
        .key(0.3, model_pose({-10, 0, 0}, {0.02, 0.05, -0.08}))
        .key(0.55, model_pose({-60, 0, 0}, {0.0, 0.18, -0.15}))
        .key(0.64, model_pose({40, 0, 0}, {-0.05, 0.05, 0.25}))
        .key(1.0, down);
    files.add(clip_path("molotov", "fire"), toss.json());
    // The only looping clip here. Its first and last keys are equal, so the loop has no jump.
    ClipBuilder idle("idle", 2.0, true);
    idle.key(0, model_pose(rest, rest)).key(1.0, model_pose({2, 1, 0}, {0, 0.006, 0})).key(2.0, model_pose(rest, rest));
    files.add(clip_path("molotov", "idle"), idle.json());
    ClipBuilder empty("empty", 0.3, false);
    empty.key(0, model_pose(rest, rest)).key(0.3, down);
    files.add(clip_path("molotov", "empty"), empty.json());
    ClipBuilder press("fire", 0.5, false);
    press.key(0, model_pose(rest, rest)).key(0.1, model_pose({8, 0, 0}, {0, -0.02, 0.03})).key(0.5, model_pose(rest, rest));
    files.add(clip_path("c40", "fire"), press.json());
    ClipBuilder place("place", 0.9, false);
    place.key(0, model_pose(rest, rest)).key(0.45, model_pose({-25, 0, 0}, {0, -0.08, 0.3})).key(0.9, model_pose(rest, rest));
    files.add(clip_path("c40", "place"), place.json());
}

// Holds the fields that the launcher, the detonator and the bottle have in common; the caller adds
// to them or overwrites them. dress_weapon_slot() writes the same names for guns, so a renamed
// field has to change in both places.
J frame_fields(const std::string& path, const std::string& kind, const V3& hold) {
    J w = J::object();
    w["normalposition"] = vec(hold);
    // Aiming centres the weapon and raises it by two fifths of its drop: a hold of {0.2, -0.2,
    // 0.4} becomes {0, -0.12, 0.44}.
    w["aimposition"] = vec({0, hold.y * 0.6, hold.z + 0.04});
    w["retractPos"] = vec(hold + V3{0, -0.35, 0});
    w["runposition"] = vec(hold + V3{-0.04, -0.05, -0.02});
    w["weaponnormalFOV"] = 55;
    w["weaponaimFOV"] = 42;
    w["myAudioSource"] = path;
    // Every branch of dress_explosive_slot() must add a child named Muzzle with an audio source,
    // or this path leads nowhere.
    w["fireAudioSource"] = path + "/Muzzle";
    w["emptySound"] = "sounds/empty_click.wav";
    w["readySound"] = "sounds/weapon_ready.wav";
    w["fireAnim"] = clip_path(kind, "fire");
    w["reloadAnim"] = clip_path(kind, "reload");
    w["readyAnim"] = clip_path(kind, "ready");
    w["hideAnim"] = clip_path(kind, "hide");
    w["weaponcamera"] = weapon_rig::kWeaponCamera;
    w["recoilCamera"] = rig::kCamera;
    w["grenadethrower"] = weapon_rig::kGrenadeHand;
    w["meleeweapon"] = weapon_rig::kMelee;
    w["rayfirer"] = rig::kCamera;
    w["player"] = rig::kPlayer;
    return w;
}

J glow_light(double intensity, double range) {
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.6, 0.25);
    light["intensity"] = num(intensity);
    light["range"] = num(range);
    return light;
}

// At 30 a second and at most 0.3 s of life, about nine particles are alive, so a cap of 32 is
// ample. Local space keeps the flame on the moving hand.
J little_fire(double size) {
    J f = flames(30, size, true);
    f["shape_radius"] = num(0.01);
    f["start_speed"] = vec2(0.05, 0.2);
    f["start_lifetime"] = vec2(0.15, 0.3);
    f["simulation_space"] = "Local";
    f["max_particles"] = 32;
    return f;
}

}  // namespace

// The slot must already hold, or be given elsewhere, a child named Model: the clips move it and
// the bottle's fields refer to it, but it is not added here.
bool dress_explosive_slot(Obj& slot, const std::string& item, const std::string& kind, const V3& hold,
                          const V3& muzzle) {
    const bool launcher = item == "RPG-80" || item == "MRO-A Launcher";
    // Leaves before the slot is touched, so a caller can offer any item and go on to something
    // else on false.
    if (!launcher && item != "C-40" && item != "MOLOTOV") return false;
    const std::string path = std::string(rig::kWeaponRoot) + "/" + item;
    J w = frame_fields(path, kind, hold);
    // Built ahead of the branches because all three need it. The launcher has to hang its flash
    // and smoke on it before moving it into the slot.
    Obj voice("Muzzle");
    voice.layer("Weapon").pos(muzzle).comp("AudioSource", {{"volume", num(0.9)}});
    if (launcher) {
        // The back blast at the tube's mouth, the rocket's head showing in it while one is loaded.
        J flash = J::object();
        flash["mesh"] = "builtin/sphere";
        flash["material"] = "builtin/unlit";
        flash["color"] = color(1, 0.8, 0.4);
        Obj burst("Flash");
        burst.layer("Weapon").inactive();
        burst.child(Obj("Core").layer("Weapon").scale({0.12, 0.12, 0.2}).comp("MeshRenderer", flash));
        burst.child(Obj("Light").layer("Weapon").comp("Light", glow_light(3, 6)));
        // A rate of 0 leaves only the burst of eight puffs at time 0. Playing on awake is turned
        // off below, so drawing the launcher does not set it off.
        J smoke = flames(0, 0.3, false);
        smoke["bursts"] = J::array({{{"time", 0}, {"count", 8}}});
        smoke["start_color"] = color(0.8, 0.78, 0.74, 0.5);
        smoke["end_color"] = color(0.6, 0.6, 0.58, 0);
        smoke["play_on_awake"] = false;
        voice.child(std::move(burst));
        voice.child(Obj("Smoke").layer("Weapon").comp("ParticleSystem", smoke));
        slot.child(std::move(voice));
        slot.child(Obj("Rocket_Head").layer("Weapon").pos(muzzle + V3{0, 0, 0.05}).rot({90, 0, 0})
                       .scale({0.07, 0.1, 0.07})
                       .comp("MeshRenderer", shape("builtin/cone", color(0.3, 0.34, 0.26))));
        // Well ahead of the tube: the rocket's capsule reaches 0.25 behind its centre, so at 0.4
        // its tail starts 0.15 in front of the muzzle.
        slot.child(Obj("Launch_Point").layer("Weapon").pos(muzzle + V3{0, 0, 0.4}));
        w["fireSound"] = "sounds/launcher_fire.wav";
        w["reloadSound"] = "sounds/reload_launcher.wav";
        w["muzzle"] = path + "/Muzzle/Flash";
        w["muzzlesmoke"] = path + "/Muzzle/Smoke";
        w["recoil"] = 5;
        w["rocket"] = path + "/Rocket_Head";
        w["projectile"] = kPlayerRocket;
        w["projectilePos"] = path + "/Launch_Point";
        // The launcher begins with nothing loaded and nothing spare, and takes one rocket at a
        // time.
        w["ammo"] = 0;
        w["currentammo"] = 0;
        w["clipSize"] = 1;
        slot.comp("ClipPlayer", {{"play_automatically", false}}).comp("AudioSource", {{"volume", num(0.8)}}).comp("RPG", w);
    } else if (item == "C-40") {
        // The detonator in the hand, the charge beside it until it is placed.
        slot.child(std::move(voice));
        slot.child(Obj("Hand_Bomb").layer("Weapon").pos({-0.12, -0.02, 0.05}).scale({0.14, 0.08, 0.05})
                       .comp("MeshRenderer", shape("builtin/box", color(0.3, 0.32, 0.26))));
        slot.child(Obj("Bomb_Position").layer("Weapon").pos({0, 0.05, 0.6}));
        w["handbomb"] = path + "/Hand_Bomb";
        w["bombprefab"] = kRemoteBomb;
        w["bombposition"] = path + "/Bomb_Position";
        // The same three layers that resolver_fields() gives to bullets.
        w["mask"] = J::array({"Default", "Enemy", "Ground"});
        w["placeAnim"] = clip_path(kind, "place");
        // Its reload brings the next charge up with the ready clip.
        w["reloadAnim"] = clip_path(kind, "ready");
        w["placeSound"] = "sounds/bomb_beep.wav";
        w["fireSound"] = "sounds/detonator_click.wav";
        w["reloadSound"] = "sounds/weapon_ready.wav";
        w["switchButton"] = std::string(hud::kControls) + "/Switch";
        slot.comp("ClipPlayer", {{"play_automatically", false}}).comp("AudioSource", {{"volume", num(0.8)}}).comp("remoter", w);
    } else {
        // The bottle is the model; a lighter's flame, then the rag's, while it is lit.
        slot.child(std::move(voice));
        // Lighter and rag both start inactive, so a bottle that has just been drawn shows no fire.
        slot.child(Obj("Lighter").layer("Weapon").inactive().pos({0.05, 0.05, 0.05}).comp("ParticleSystem", little_fire(0.03)));
        Obj rag("Rag_Fire");
        rag.layer("Weapon").inactive().pos(muzzle).comp("ParticleSystem", little_fire(0.07));
        rag.child(Obj("Light").layer("Weapon").comp("Light", glow_light(1.2, 3)));
        slot.child(std::move(rag));
        w["projectile"] = kFireBomb;
        w["throwforce"] = 200;
        w["lighterparticles"] = path + "/Lighter";
        w["bottleparticles"] = path + "/Rag_Fire";
        w["handmolotov"] = path + "/Model";
        w["idleAnim"] = clip_path(kind, "idle");
        w["emptyAnim"] = clip_path(kind, "empty");
        w["fireSound"] = "sounds/throw_whoosh.wav";
        w["reloadSound"] = "sounds/weapon_ready.wav";
        slot.comp("ClipPlayer", {{"play_automatically", false}}).comp("AudioSource", {{"volume", num(0.8)}}).comp("molotov", w);
    }
    return true;
}

// Completes the object that build_grenade_hand() makes, which brings the throw clip but neither a
// voice nor anything to throw.
void dress_grenade_hand(Obj& hand) {
    J t = J::object();
    t["projectile"] = kPlayerGrenade;
    t["throwSound"] = "sounds/throw_whoosh.wav";
    t["myAudioSource"] = weapon_rig::kGrenadeHand;
    t["player"] = rig::kPlayer;
    // The grenade leaves as the throw clip swings the hand forward (0.55 s of its 0.9), before the
    // weapon hides the hand again at the clip's end.
    t["ejectdelay"] = num(0.55);
    hand.comp("AudioSource", {{"volume", num(0.8)}}).comp("throwgrenade", t);
}

namespace {
}  // namespace

// Writes the files behind the paths used above, except for the blast, whose path is only referred
// to here.
void add_throwables(Files& files) {
    add_explosive_clips(files);
    files.add(kPlayerGrenade, player_grenade());
    files.add(kFireBomb, fire_bomb());
    files.add(kFireArea, fire_area());
    files.add(kBrokenBottle, broken_bottle());
    files.add(kRemoteBomb, remote_bomb());
    files.add(kPlayerRocket, player_rocket());
}

}  // namespace levelgen
