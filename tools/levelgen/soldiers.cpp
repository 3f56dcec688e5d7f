/*
 * Builds, as JSON, the four enemy soldiers and what they need at run time: body parts, animation
 * clips, an animator controller, projectiles, an explosion and a shadow material. add_soldiers is
 * the way in: it writes one template per entry of kinds() and then the assets they all share.
 * Templates, clips and controller meet only through text, so object names, part paths, clip names
 * and parameter names have to agree across the functions that write them. The poses grow out of
 * stand() by overlaying changes, and the clips are sequences of such poses with timed events.
 */
#include "tools/levelgen/soldiers.h"

#include <cctype>
#include <vector>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/meshes.h"

namespace levelgen {

namespace {

// Each of these paths is used twice, once where a template or effect refers to the asset and once
// in add_soldiers where it is written. Sharing the constant keeps the reference and the written
// path from drifting apart.
const char* const kAnimator = "anim/soldier/soldier.animator.json";
const char* const kBullet = "templates/enemy_bullet.json";
const char* const kRocket = "templates/enemy_rocket.json";
const char* const kGrenade = "templates/enemy_grenade.json";
const char* const kExplosion = "templates/explosion.json";
const char* const kFlashClip = "anim/fx/flash.clip.json";
const char* const kShadowMaterial = "materials/shadow.json";

// Part paths below the soldier, as the clips address them.
const std::string B = "Body";
const std::string H = "Body/Hips";
const std::string T = "Body/Hips/Torso";
// The definitions from here on build on earlier ones, and globals in one source file are
// initialised top to bottom, so a path must stay below its parent. The segments must also equal
// the object names given in soldier(), limb() and leg(); FR, for example, spells
// Body/Hips/Torso/Arm_R/Forearm_R.
const std::string HD = T + "/Head";
const std::string AL = T + "/Arm_L";
const std::string FL = AL + "/Forearm_L";
const std::string AR = T + "/Arm_R";
const std::string FR = AR + "/Forearm_R";
const std::string LL = H + "/Leg_L";
const std::string SL = LL + "/Shin_L";
const std::string LR = H + "/Leg_R";
const std::string SR = LR + "/Shin_R";

// What differs between the kinds.
struct Kind {
    // Doubles as a key: it becomes the template's file name, the soldier's "Enemy" field and the
    // value by which enemy_type_table() finds the entry to fill in. Two kinds with the same name
    // would overwrite that meaning, so it has to be unique.
    std::string name;
    // Handed to weapon_mesh(), and compared with "launcher" in pose_weapon() to choose shoulder
    // placements instead of hand-held ones.
    std::string gun;  // weapon model
    J uniform;
    std::string shot_sound, cover_sound;
    // Measured from the soldier's root, not from the torso. For the rifle the attack gun's origin
    // is at height 0.95 (hips) + 0.05 (torso) + 0.445 = 1.445, and the muzzle at 1.475 lies 0.03
    // above it and 0.73 ahead. Moving the attack placement means moving this point too.
    V3 muzzle;  // where bullets start, at the tip of the attack pose's gun
};

// The order is the same as that of Attack_1 to Attack_4 in controller(), and it is also the order
// of the rows in every soldier's type table, so insert or reorder kinds in both places together.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"Shotgun",
         "shotgun",
         color(0.62, 0.52, 0.36),  // desert tan
         "sounds/shotgun_shot.wav",
         "sounds/shotgun_pump.wav",
         {0.14, 1.475, 0.95}},
        {"Rifle",
         "ak",
         color(0.3, 0.36, 0.22),  // olive green
         "sounds/rifle_shot.wav",
         "sounds/reload_rifle.wav",
         {0.14, 1.475, 0.99}},
        {"Rocket",
         "launcher",
         color(0.34, 0.36, 0.4),  // urban grey
         "sounds/launcher_fire.wav",
         "sounds/reload_launcher.wav",
         {0.16, 1.59, 0.95}},
        {"Sniper",
         "sniper",
         color(0.4, 0.3, 0.2),  // woodland brown
         "sounds/sniper_shot.wav",
         "sounds/reload_rifle.wav",
         {0.14, 1.475, 1.15}},
    };
    return all;
}

// Pose weapons, on the torso: 0 idle and cover, 1 walking, 2 alert, 3 attack, 4 grenade throw.
struct Placement {
    V3 position, rotation;
};
// The guns hang from the torso rather than from a hand, so they ignore arm rotations; the arms in
// the clips are posed to meet them. Changing a placement therefore calls for a look at the
// matching pose, and the other way round. The default branch serves index 4, the throw, where the
// gun is out of the way of the right arm.
Placement pose_weapon(const Kind& kind, int pose) {
    const bool tube = kind.gun == "launcher";
    switch (pose) {
        case 0:
            return tube ? Placement{{0.12, 0.3, -0.05}, {-30, 0, 0}}
                        : Placement{{0.1, 0.12, 0.26}, {28, -38, 0}};
        case 1:
            return tube ? Placement{{0.12, 0.32, -0.05}, {-35, 0, 0}}
                        : Placement{{0.12, 0.18, 0.24}, {38, -15, 0}};
        case 2:
            return tube ? Placement{{0.16, 0.52, 0.02}, {-8, 0, 0}}
                        : Placement{{0.14, 0.36, 0.3}, {-6, 0, 0}};
        case 3:
            return tube ? Placement{{0.16, 0.52, 0.05}, {0, 0, 0}}
                        : Placement{{0.14, 0.445, 0.26}, {0, 0, 0}};
        default:
            return tube ? Placement{{-0.2, 0.34, -0.12}, {-40, 0, 0}}
                        : Placement{{-0.3, -0.05, 0.1}, {70, 0, 0}};
    }
}

// A null tint leaves the colour out of the renderer altogether. The head and the grenade use that;
// the uniformed parts pass the kind's colour.
Obj part(const std::string& name, const V3& position, const std::string& mesh, const J& tint) {
    Obj o(name);
    o.layer("Enemy").pos(position);
    J r = J::object();
    r["mesh"] = soldier_mesh(mesh);
    r["material"] = "builtin/default";
    if (!tint.is_null()) r["color"] = tint;
    o.comp("MeshRenderer", r);
    return o;
}

// The side is part of the object names, and only "R" gets the grenade. Children are moved into
// their parents, so the grenade has to be attached before the forearm goes into the arm;
// afterwards the local forearm is no longer the one in the tree.
Obj limb(const std::string& side, double x, const J& uniform) {
    Obj arm = part("Arm_" + side, {x, 0.47, 0}, "upper_arm", uniform);
    Obj forearm = part("Forearm_" + side, {0, -0.29, 0}, "forearm", uniform);
    if (side == "R") {
        // The grenade sits in the throwing hand, shown only for the throw; thrown grenades start here.
        Obj grenade = part("Grenade", {0, -0.31, 0.06}, "grenade", J());
        grenade.inactive();
        forearm.child(std::move(grenade));
    }
    arm.child(std::move(forearm));
    return arm;
}

// The shin pivots at the knee, 0.46 below the hip joint. With the hips at 0.95 that puts the knee
// at 0.49 when the leg is straight, which is what the crouched poses are balanced against.
Obj leg(const std::string& side, double x, const J& uniform) {
    Obj thigh = part("Leg_" + side, {x, 0, 0}, "thigh", uniform);
    thigh.child(part("Shin_" + side, {0, -0.46, 0}, "shin", uniform));
    return thigh;
}

// With a zero emission rate, all particles come from the single burst of 6 at time 0, and they
// fade to alpha 0 as they grow. Nothing plays on awake, and the object holding it starts inactive
// as well.
J muzzle_flash() {
    J f = J::object();
    f["duration"] = num(0.06);
    f["looping"] = false;
    f["play_on_awake"] = false;
    f["start_lifetime"] = vec2(0.04, 0.07);
    f["start_speed"] = vec2(0.5, 1.5);
    f["start_size"] = vec2(0.25, 0.45);
    f["start_color"] = color(1, 0.85, 0.45);
    f["end_color"] = color(1, 0.45, 0.1, 0);
    f["end_size"] = num(1.6);
    f["emission_rate"] = 0;
    f["bursts"] = J::array({{{"time", 0}, {"count", 6}}});
    f["shape_angle"] = 12;
    f["simulation_space"] = "Local";
    f["max_particles"] = 32;
    return f;
}

// Every kind gets a row, but only the soldier's own row carries weapons, muzzle and sounds. The
// other rows hold just their name, so a row's position means the same kind in all four templates.
J enemy_type_table(const Kind& kind) {
    J table = J::array();
    for (const Kind& k : kinds()) {
        J entry = J::object();
        entry["ET_Element"] = k.name;
        if (k.name == kind.name) {
            J weapons = J::array();
            for (int i = 0; i < 5; ++i) weapons.push_back(T + "/Weapon_" + std::to_string(i));
            // Clip paths start below the root, while these references start with the root's own
            // name. The first weapon thus ends up as Enemy/Body/Hips/Torso/Weapon_0.
            for (J& w : weapons) w = "Enemy/" + w.get<std::string>();
            entry["Weapons"] = weapons;
            entry["Shooting_MuzzleParticles"] = "Enemy/Muzzle";
            // The order is fixed: the shot first, the cover sound second.
            entry["Guns_audioClips"] = J::array({k.shot_sound, k.cover_sound});
        }
        table.push_back(std::move(entry));
    }
    return table;
}

// The tree is put together from the inside out, because child() is handed moved objects: torso
// parts go in before the torso joins the hips, and the hips before the body. The heights add up
// along the way, so the shoulders sit at 0.95 + 0.05 + 0.47 = 1.47.
J soldier(const Kind& kind) {
    Obj torso = part("Torso", {0, 0.05, 0}, "torso", kind.uniform);
    torso.child(part("Head", {0, 0.58, 0}, "head", J()));
    torso.child(limb("L", -0.265, kind.uniform));
    torso.child(limb("R", 0.265, kind.uniform));
    for (int i = 0; i < 5; ++i) {
        const Placement p = pose_weapon(kind, i);
        Obj w("Weapon_" + std::to_string(i));
        w.layer("Enemy").pos(p.position).rot(p.rotation);
        J r = J::object();
        r["mesh"] = weapon_mesh(kind.gun);
        r["material"] = "builtin/default";
        w.comp("MeshRenderer", r);
        // Only Weapon_0 starts visible, in line with the controller's entry state "Idle". All five
        // are the same mesh in different places, so showing two at once would show two guns.
        if (i != 0) w.inactive();
        torso.child(std::move(w));
    }
    Obj hips("Hips");
    hips.pos({0, 0.95, 0})
        .child(std::move(torso))
        .child(leg("L", -0.11, kind.uniform))
        .child(leg("R", 0.11, kind.uniform));
    Obj body("Body");
    body.child(std::move(hips));

    // Placed under the root instead of the torso, so the flash point stays put while the clips
    // tilt the body in recoil.
    Obj muzzle("Muzzle");
    muzzle.inactive().pos(kind.muzzle).comp("ParticleSystem", muzzle_flash());
    muzzle.child(Obj("Smoke").comp("ParticleSystem", smoke(0.18, 0.6, 3, 0.35)));
    J shadow = J::object();
    shadow["mesh"] = "builtin/plane";
    shadow["material"] = kShadowMaterial;

    J agent = J::object();
    agent["angular_speed"] = 300;
    agent["acceleration"] = 12;
    J box = J::object();
    // Centre 1 and height 1.6 make the box reach from 0.2 to 1.8 above the root.
    box["center"] = vec({0, 1, 0});
    box["size"] = vec({0.7, 1.6, 0.7});
    J voice = J::object();
    voice["spatial"] = "3D";
    voice["volume"] = num(0.85);
    voice["min_distance"] = 4;
    voice["max_distance"] = 70;
    J anim = J::object();
    anim["controller"] = kAnimator;
    J fields = J::object();
    fields["Enemy"] = kind.name;
    fields["Enemy_Type"] = enemy_type_table(kind);
    fields["Bullet"] = kBullet;
    fields["Rocket"] = kRocket;
    fields["Rocket_Pos"] = "Enemy/Rocket_Pos";
    // Must spell out the place where limb() hangs the grenade: below the right forearm, under the
    // name "Grenade".
    fields["Grenade"] = "Enemy/" + FR + "/Grenade";
    fields["GrenadeToThrow"] = kGrenade;

    // All kinds share this root name, and the weapon, muzzle, rocket and grenade references above
    // begin with it. Renaming it means changing every one of those strings.
    Obj root("Enemy");
    root.tag("Enemy").layer("Enemy");
    // The animator comes first: the soldier sets its "Rifle" parameter when it is created.
    root.comp("Animator", anim).comp("NavAgent", agent).comp("BoxCollider", box).comp("AudioSource", voice);
    root.comp("Enemy_Controller", fields);
    // The order of the children counts: Body, Muzzle, Rocket_Pos, Shadow, Marker. Anything new
    // belongs after Marker, or the fifth place goes to another object.
    root.child(std::move(body));
    root.child(std::move(muzzle));
    // Same side offset and height as the launcher's muzzle, 0.05 further ahead. It is present on
    // all kinds, since the "Rocket_Pos" field is filled in for each of them.
    root.child(Obj("Rocket_Pos").pos({0.16, 1.59, 1.0}));
    root.child(
        Obj("Shadow").layer("Enemy").pos({0, 0.02, 0}).scale({1.1, 1, 1.1}).comp("MeshRenderer", shadow));
    // The fifth child: the point the HUD's off-screen mark follows.
    root.child(Obj("Marker").pos({0, 2.25, 0}));
    return J{{"root", std::move(root).json()}};
}

// ---- Poses and clips ------------------------------------------------------

Pose stand() {
    // The base for the other poses. It names all twelve parts plus the body's position, so a pose
    // laid over it with over() needs to list only what differs and still describes the whole
    // skeleton.
    Pose p;
    // Angles are in degrees. On the body and torso a positive x tips forward and a negative one
    // back, as the falls below show with 84 for forward and -86 for backward; on arms and legs a
    // negative x swings the limb forward.
    p.rotation = {{B, {0, 0, 0}},     {H, {0, 0, 0}},    {T, {3, 0, 0}},     {HD, {0, 0, 0}},
                  {AL, {-38, 0, 22}}, {FL, {-48, 0, 0}}, {AR, {-20, 0, -8}}, {FR, {-58, 0, 0}},
                  {LL, {0, 0, -2}},   {SL, {0, 0, 0}},   {LR, {0, 0, 2}},    {SR, {0, 0, 0}}};
    p.position = {{B, {0, 0, 0}}};
    return p;
}

// The torso goes back to 0 from the 3 degrees of stand(), because the attack gun is the torso's
// child and has no rotation of its own: any lean left here would point the barrel away from level.
Pose aim() {
    return over(stand(), {{{T, {0, 0, 0}},
                           {HD, {4, 0, 0}},
                           {AL, {-80, 0, 28}},
                           {FL, {-22, 0, 0}},
                           {AR, {-52, 0, -16}},
                           {FR, {-72, 0, 0}},
                           {LL, {-12, 0, -4}},
                           {SL, {8, 0, 0}},
                           {LR, {10, 0, 4}},
                           {SR, {6, 0, 0}}},
                          {}});
}

// Only the arms change, to hold a tube on the shoulder; torso, head and legs stay as in aim().
Pose shoulder_tube() {
    return over(aim(), {{{AL, {-70, 0, 20}}, {FL, {-45, 0, 0}}, {AR, {-38, 0, -12}}, {FR, {-95, 0, 0}}}, {}});
}

// Works on a copy, so the caller can return to the unkicked pose afterwards. With a kick of 9 on
// aim(), the torso goes from 0 to -9, the head from 4 to -0.5 and the right upper arm from -52 to
// -57.4. The left arm and the legs are left alone.
Pose recoil(const Pose& from, double kick) {
    Pose p = from;
    p.rotation[T].x -= kick;
    p.rotation[HD].x -= kick * 0.5;
    p.rotation[AR].x -= kick * 0.6;
    return p;
}

// The name is the file's stem, and controller() builds the same path from its own list of states.
// A clip renamed here has to be renamed there too.
void make(Files& files, const ClipBuilder& clip, const std::string& name) {
    files.add("anim/soldier/" + name + ".clip.json", clip.json());
}

// Looping clips end on the very pose they start with, so that the seam does not show; keep the
// first and last key equal when editing one. One-shot clips start from the standing pose, which is
// close to where most transitions come from.
void add_clips(Files& files) {
    const Pose s = stand();
    {
        ClipBuilder c("idle", 3.2, true);
        c.key(0, s).key(1.6, over(s, {{{T, {5, 0, 0}}, {HD, {2, 10, 0}}}, {{B, {0, -0.01, 0}}}})).key(3.2, s);
        make(files, c, "idle");
    }
    {
        // One unit a second: two steps of 0.55 m in 1.1 s.
        ClipBuilder c("walk", 1.1, true);
        // The knee angle follows from the leg's sign: a leg swung forward (negative) bends 10, any
        // other 28. step(-22, 20, 0) gives 10 on the left and 28 on the right, and in the passing
        // step(0, 0, 0.025) both knees bend 28 while the body rises.
        auto step = [&](double l, double r, double bob) {
            return over(s, {{{LL, {l, 0, -2}},
                             {SL, {l < 0 ? 10.0 : 28.0, 0, 0}},
                             {LR, {r, 0, 2}},
                             {SR, {r < 0 ? 10.0 : 28.0, 0, 0}},
                             {T, {4, 0, 0}}},
                            {{B, {0, bob, 0}}}});
        };
        // Keys lie a quarter of the cycle apart, 1.1 / 4 = 0.275. The third mirrors the first, and
        // the last repeats it to close the loop.
        c.key(0, step(-22, 20, 0))
            .key(0.275, step(0, 0, 0.025))
            .key(0.55, step(20, -22, 0))
            .key(0.825, step(0, 0, 0.025))
            .key(1.1, step(-22, 20, 0));
        make(files, c, "walk");
    }
    {
        ClipBuilder c("run", 0.66, true);
        // Built like the walk, but with wider swings and deeper knees. In the passing key both
        // legs are at -5, which counts as forward, so both knees take 25 and not 70, while the
        // body is lifted by 0.07.
        auto stride = [&](double l, double r, double bob) {
            return over(s, {{{LL, {l, 0, -2}},
                             {SL, {l < 0 ? 25.0 : 70.0, 0, 0}},
                             {LR, {r, 0, 2}},
                             {SR, {r < 0 ? 25.0 : 70.0, 0, 0}},
                             {T, {16, 0, 0}},
                             {HD, {-10, 0, 0}},
                             {AR, {-32, 0, -10}},
                             {FR, {-85, 0, 0}},
                             {AL, {-55, 0, 25}},
                             {FL, {-62, 0, 0}}},
                            {{B, {0, bob, 0}}}});
        };
        c.key(0, stride(-42, 32, 0))
            .key(0.165, stride(-5, -5, 0.07))
            .key(0.33, stride(32, -42, 0))
            .key(0.495, stride(-5, -5, 0.07))
            .key(0.66, stride(-42, 32, 0));
        make(files, c, "run");
    }
    {
        // Alerted: a look left and right, then up into the aim.
        ClipBuilder c("alert_1", 0.9, false);
        // Ends in the aiming pose, so a change to an attack state from here needs little movement.
        c.key(0, s)
            .key(0.25, over(s, {{{T, {0, -28, 0}}, {HD, {0, -22, 0}}}, {}}))
            .key(0.55, over(s, {{{T, {0, 22, 0}}, {HD, {0, 26, 0}}}, {}}))
            .key(0.9, aim());
        make(files, c, "alert_1");
    }
    {
        // Alerted: a startled duck, then up into the aim.
        ClipBuilder c("alert_2", 0.8, false);
        c.key(0, s)
            .key(0.2, over(s, {{{T, {22, 0, 0}},
                                {HD, {12, 0, 0}},
                                {LL, {-30, 0, -4}},
                                {SL, {45, 0, 0}},
                                {LR, {-30, 0, 4}},
                                {SR, {45, 0, 0}}},
                               {{B, {0, -0.16, 0}}}}))
            .key(0.8, aim());
        make(files, c, "alert_2");
    }
    // Cover poses: 1 crouched low behind cover, 2 sitting with the back to it, 3 on one knee reloading.
    const Pose hide = over(s, {{{LL, {-95, 0, -8}},
                                {SL, {125, 0, 0}},
                                {LR, {-80, 0, 8}},
                                {SR, {120, 0, 0}},
                                {T, {32, 0, 0}},
                                {HD, {-18, 0, 0}}},
                               {{B, {0, -0.44, 0}}}});
    // Dropping the body by 0.68 leaves the hips at 0.95 - 0.68 = 0.27, close to the floor. The
    // drop and the leg angles belong together: changing one alone lifts the feet or sinks them.
    const Pose sit = over(s, {{{LL, {-88, 0, -12}},
                               {SL, {62, 0, 0}},
                               {LR, {-85, 0, 12}},
                               {SR, {58, 0, 0}},
                               {T, {-6, 0, 0}},
                               {AR, {-55, 0, -10}},
                               {FR, {-45, 0, 0}}},
                              {{B, {0, -0.68, 0}}}});
    // The hips come down to 0.53. The left thigh at -85 and shin at 85 cancel out, so that shin
    // stands upright; the right thigh at 12 brings its knee to about 0.53 - 0.45 = 0.08, just
    // above the floor, with the shin folded back behind it.
    const Pose kneel = over(s, {{{LL, {-85, 0, -5}},
                                 {SL, {85, 0, 0}},
                                 {LR, {12, 0, 6}},
                                 {SR, {98, 0, 0}},
                                 {T, {12, 0, 0}},
                                 {AL, {-62, 0, 25}},
                                 {FL, {-52, 0, 0}}},
                                {{B, {0, -0.42, 0}}}});
    {
        ClipBuilder c("cover_1", 2.4, true);
        c.key(0, hide).key(1.2, over(hide, {{{HD, {-8, 12, 0}}, {T, {28, 5, 0}}}, {}})).key(2.4, hide);
        // All three cover clips carry this event at the same 0.1 s, so its timing does not depend
        // on which cover pose was picked.
        c.event(0.1, "Crouch_Collider");
        make(files, c, "cover_1");
    }
    {
        ClipBuilder c("cover_2", 3.0, true);
        c.key(0, sit).key(1.5, over(sit, {{{HD, {5, -15, 0}}}, {}})).key(3.0, sit);
        c.event(0.1, "Crouch_Collider");
        make(files, c, "cover_2");
    }
    {
        ClipBuilder c("cover_3", 1.6, true);
        c.key(0, kneel)
            .key(0.4, over(kneel, {{{AR, {-28, 0, -14}}, {FR, {-100, 0, 0}}, {HD, {12, 0, 0}}}, {}}))
            .key(0.8, kneel)
            .key(1.2, over(kneel, {{{AR, {-12, 0, -6}}, {FR, {-70, 0, 0}}}, {}}))
            .key(1.6, kneel);
        c.event(0.1, "Crouch_Collider");
        make(files, c, "cover_3");
    }
    // Attacks: the shots are the clip's events, so their number and spacing set each kind's fire rate.
    {
        ClipBuilder c("attack_shotgun", 1.1, true);
        const Pose a = aim();
        // The aim is keyed again at 0.15 to hold it still until the shot. Without that second key
        // the body would drift towards the recoil from time 0 on. The left forearm's move at 0.45
        // works the pump.
        c.key(0, a)
            .key(0.15, a)
            .key(0.22, recoil(a, 9))
            .key(0.45, over(a, {{{FL, {-5, 0, 0}}}, {}}))
            .key(0.65, a)
            .key(1.1, a);
        c.event(0.15, "Shoot_Effect");
        make(files, c, "attack_shotgun");
    }
    {
        ClipBuilder c("attack_rifle", 1.2, true);
        const Pose a = aim();
        c.key(0, a);
        // Each shot is keyed at rest, then kicked 0.05 s later, with 0.1 s to settle before the
        // next. Three shots in a loop of 1.2 s come to 2.5 a second, with the pause after 0.6
        // separating the bursts.
        for (double t : {0.1, 0.25, 0.4}) {
            c.key(t, a).key(t + 0.05, recoil(a, 3));
            c.event(t, "Shoot_Effect");
        }
        c.key(0.6, a).key(1.2, a);
        make(files, c, "attack_rifle");
    }
    {
        ClipBuilder c("attack_rocket", 2.4, true);
        const Pose a = shoulder_tube();
        // The long hold before 0.9 delays the only rocket of the 2.4 s loop, so the raised tube is
        // seen well before it fires.
        c.key(0, a).key(0.9, a).key(1.0, recoil(a, 12)).key(1.5, a).key(2.4, a);
        c.event(0.9, "Shoot_Effect");
        make(files, c, "attack_rocket");
    }
    {
        ClipBuilder c("attack_sniper", 1.8, true);
        // The head is lowered to 8 instead of 4, down to the scope; all other parts stay as in
        // aim().
        const Pose a = over(aim(), {{{HD, {8, 0, 0}}}, {}});
        c.key(0, a).key(0.6, a).key(0.68, recoil(a, 7)).key(1.1, a).key(1.8, a);
        c.event(0.6, "Shoot_Effect");
        make(files, c, "attack_sniper");
    }
    {
        // The throw: the arm goes back, then over; the grenade leaves the hand on the swing.
        ClipBuilder c("throw", 1.2, false);
        const Pose wind = over(s, {{{AR, {-165, 0, -25}},
                                    {FR, {-55, 0, 0}},
                                    {T, {-10, -20, 0}},
                                    {LL, {-20, 0, -4}},
                                    {LR, {15, 0, 4}}},
                                   {}});
        const Pose swing = over(
            s,
            {{{AR, {-60, 0, -10}}, {FR, {-12, 0, 0}}, {T, {22, 15, 0}}, {LL, {-20, 0, -4}}, {LR, {15, 0, 4}}},
             {}});
        c.key(0, s).key(0.38, wind).key(0.55, swing).key(1.2, s);
        // Set at the same time as the swing key, so the arm is forward when the event comes. If
        // that key moves, this time has to move with it.
        c.event(0.55, "ThrowGrenade");
        make(files, c, "throw");
    }
    // Hit reactions end with the event that lets the soldier fight on.
    const Pose hits[4] = {
        over(s, {{{T, {-18, 0, 0}}, {HD, {-18, 0, 0}}, {AR, {-5, 0, -12}}}, {{B, {0, 0, -0.06}}}}),
        over(s, {{{T, {0, 28, 12}}, {HD, {0, 18, 8}}}, {}}),
        over(s, {{{T, {0, -28, -12}}, {HD, {0, -18, -8}}}, {}}),
        over(s, {{{T, {26, 0, 0}}, {LL, {-32, 0, -4}}, {SL, {55, 0, 0}}, {LR, {-12, 0, 4}}, {SR, {40, 0, 0}}},
                 {{B, {0, -0.2, 0}}}}),
    };
    for (int i = 0; i < 4; ++i) {
        // The reactions get longer with the index: 0.5, 0.55, 0.6 and 0.65 s. The event uses the
        // same length, so it stays at the very end if the formula changes.
        const double length = 0.5 + 0.05 * i;
        ClipBuilder c("hit_" + std::to_string(i + 1), length, false);
        c.key(0, s).key(0.1, hits[i]).key(length, s);
        c.event(length, "After_Hit");
        make(files, c, "hit_" + std::to_string(i + 1));
    }
    // Deaths: backward, forward, to the left, crumpling; the body stays where it fell.
    const Pose buckle =
        over(s, {{{T, {-8, 0, 0}}, {LL, {-25, 0, -4}}, {SL, {40, 0, 0}}, {LR, {-25, 0, 4}}, {SR, {40, 0, 0}}},
                 {{B, {0, -0.18, 0}}}});
    // A loose set of limb angles without the body itself, which each fall then turns and lowers.
    const Pose limp = {{{HD, {0, 0, 0}},
                        {AL, {-10, 0, 35}},
                        {FL, {-15, 0, 0}},
                        {AR, {-12, 0, -30}},
                        {FR, {-20, 0, 0}},
                        {LL, {-6, 0, -6}},
                        {SL, {8, 0, 0}},
                        {LR, {4, 0, 6}},
                        {SR, {10, 0, 0}},
                        {T, {0, 0, 0}}},
                       {}};
    // Three layers, the later one winning: standing, then limp, then the fall. In the forward fall
    // the arms' -10 and -12 from limp are thus replaced by -120 and -130, stretched out ahead. The
    // body is raised a little, 0.13 to 0.2, because it turns about a point at floor level and
    // would otherwise lie half in the ground.
    const Pose falls[4] = {
        over(over(s, limp), {{{B, {-86, 0, 0}}}, {{B, {0, 0.13, -0.3}}}}),
        over(over(s, limp),
             {{{B, {84, 0, 0}}, {AL, {-120, 0, 20}}, {AR, {-130, 0, -20}}}, {{B, {0, 0.13, 0.3}}}}),
        over(over(s, limp), {{{B, {0, 0, 84}}}, {{B, {-0.2, 0.14, 0}}}}),
        over(over(s, limp),
             {{{B, {70, 10, 0}}, {LL, {-70, 0, -8}}, {SL, {110, 0, 0}}}, {{B, {0, 0.2, 0.1}}}}),
    };
    for (int i = 0; i < 4; ++i) {
        ClipBuilder c("death_" + std::to_string(i + 1), 1.2, false);
        // All four deaths share the buckling knees and part ways after 0.3 s. The last two keys
        // are equal, so the body lies still from 0.95 s to the end.
        c.key(0, s).key(0.3, buckle).key(0.95, falls[i]).key(1.2, falls[i]);
        make(files, c, "death_" + std::to_string(i + 1));
    }
}

// ---- The controller ---------------------------------------------------------

J cond_trigger(const std::string& name) {
    return J{{"parameter", name}};
}
// The comparison itself is the key in the result: cond_int("Hit_Anim", 2) gives parameter Hit_Anim
// with equals 2. The calls below all use the default.
J cond_int(const std::string& name, int value, const char* how = "equals") {
    return J{{"parameter", name}, {how, value}};
}
J cond_bool(const std::string& name, bool value) {
    return J{{"parameter", name}, {"is", value}};
}

// An empty "from" stands for any state. Empty conditions are left out of the result, and the
// callers that pass none set "exit_time" themselves; without it such a transition would have
// nothing to tell it when to happen.
J transition(const std::string& from, const std::string& to, J conditions, double duration) {
    J t = J::object();
    if (from.empty()) {
        t["any_state"] = true;
    } else {
        t["from"] = from;
    }
    t["to"] = to;
    t["duration"] = num(duration);
    if (!conditions.empty()) t["conditions"] = std::move(conditions);
    return t;
}

J controller() {
    J c = J::object();
    J params = J::array();
    for (const char* b : {"Walk", "Rifle", "Attack"}) params.push_back({{"name", b}, {"type", "bool"}});
    for (const char* t : {"Alert", "Run", "Cover", "Hit", "Death"})
        params.push_back({{"name", t}, {"type", "trigger"}});
    for (const char* i : {"Alert_Anim", "CoverType", "EnemyType", "Hit_Anim", "Death_Anim"}) {
        params.push_back({{"name", i}, {"type", "int"}});
    }
    c["parameters"] = params;
    c["entry"] = "Idle";

    struct State {
        std::string name, clip;
    };
    // The states that may be left for alert, run, cover and attack. An entry added here gets both
    // its clip and the full set of those exits from the loop below; hit and death states are kept
    // out for that reason.
    const std::vector<State> normal = {
        {"Idle", "idle"},
        {"Walk", "walk"},
        {"Alert_1", "alert_1"},
        {"Alert_2", "alert_2"},
        {"Run", "run"},
        {"Cover_1", "cover_1"},
        {"Cover_2", "cover_2"},
        {"Cover_3", "cover_3"},
        {"Attack_1", "attack_shotgun"},
        {"Attack_2", "attack_rifle"},
        {"Attack_3", "attack_rocket"},
        {"Attack_4", "attack_sniper"},
        {"Throw", "throw"},
    };
    J states = J::array();
    auto add_state = [&](const std::string& name, const std::string& clip) {
        states.push_back({{"name", name}, {"clip", "anim/soldier/" + clip + ".clip.json"}});
    };
    for (const State& s : normal) add_state(s.name, s.clip);
    for (int i = 1; i <= 4; ++i) add_state("Hit_" + std::to_string(i), "hit_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) add_state("Death_" + std::to_string(i), "death_" + std::to_string(i));
    c["states"] = states;

    J transitions = J::array();
    // From anywhere: death, and hit reactions (a new hit restarts the reaction).
    for (int i = 1; i <= 4; ++i) {
        // The trigger says when, the number says which: Death together with Death_Anim 3 leads to
        // Death_3. A number outside 1 to 4 matches no transition, so whoever sets the trigger has
        // to set a valid number as well.
        transitions.push_back(transition("", "Death_" + std::to_string(i),
                                         J::array({cond_trigger("Death"), cond_int("Death_Anim", i)}), 0.15));
    }
    for (int i = 1; i <= 4; ++i) {
        J t = transition("", "Hit_" + std::to_string(i),
                         J::array({cond_trigger("Hit"), cond_int("Hit_Anim", i)}), 0.08);
        t["can_transition_to_self"] = true;
        transitions.push_back(std::move(t));
    }
    // The rest never interrupt a hit reaction or a death: a hit ends only at the event at its end.
    for (const State& s : normal) {
        for (int i = 1; i <= 2; ++i) {
            const std::string to = "Alert_" + std::to_string(i);
            // Skips a transition from a state to itself, but still lets one variant lead to the
            // other, such as Alert_1 to Alert_2. The cover and attack loops below do the same.
            if (s.name != to) {
                transitions.push_back(transition(
                    s.name, to, J::array({cond_trigger("Alert"), cond_int("Alert_Anim", i)}), 0.15));
            }
        }
        if (s.name != "Run")
            transitions.push_back(transition(s.name, "Run", J::array({cond_trigger("Run")}), 0.15));
        for (int i = 1; i <= 3; ++i) {
            const std::string to = "Cover_" + std::to_string(i);
            if (s.name != to) {
                transitions.push_back(transition(
                    s.name, to, J::array({cond_trigger("Cover"), cond_int("CoverType", i)}), 0.25));
            }
        }
        for (int i = 1; i <= 5; ++i) {
            // EnemyType 1 to 4 choose a weapon's attack and 5 the grenade throw. Since attack
            // states lead to one another, changing the number from 2 to 5 while Attack stays true
            // goes from Attack_2 straight to Throw, and setting it back returns to firing.
            const std::string to = i == 5 ? "Throw" : "Attack_" + std::to_string(i);
            if (s.name != to) {
                transitions.push_back(transition(
                    s.name, to, J::array({cond_bool("Attack", true), cond_int("EnemyType", i)}), 0.15));
            }
        }
        // rfind with start 0 can match only at the very beginning, so this asks whether the name
        // starts with "Attack_". Only firing and throwing end when Attack turns false; run and
        // cover states wait for another order.
        if (s.name.rfind("Attack_", 0) == 0 || s.name == "Throw") {
            transitions.push_back(transition(s.name, "Idle", J::array({cond_bool("Attack", false)}), 0.2));
        }
    }
    transitions.push_back(transition("Idle", "Walk", J::array({cond_bool("Walk", true)}), 0.2));
    transitions.push_back(transition("Walk", "Idle", J::array({cond_bool("Walk", false)}), 0.2));
    for (const char* alert : {"Alert_1", "Alert_2"}) {
        // No conditions: the alert simply plays out and falls back to Idle, unless one of the
        // exits above takes it away sooner.
        J t = transition(alert, "Idle", J::array(), 0.2);
        t["exit_time"] = 1;
        transitions.push_back(std::move(t));
    }
    for (int i = 1; i <= 4; ++i) {
        // Returns to Idle at the clip's end, the moment at which add_clips() also placed the
        // After_Hit event.
        J t = transition("Hit_" + std::to_string(i), "Idle", J::array(), 0.1);
        t["exit_time"] = 1;
        transitions.push_back(std::move(t));
    }
    c["transitions"] = transitions;
    return c;
}

// ---- What soldiers fire and throw -------------------------------------------

J bullet() {
    Obj b("Enemy_Bullet");
    b.layer("Projectile");
    J body = J::object();
    // Pushed by 2500 over one 0.02 s step: 100 units a second.
    body["mass"] = num(0.5);
    body["use_gravity"] = false;
    b.comp("SphereCollider", {{"radius", num(0.05)}}).comp("RigidBody", body).comp("Enemy_Bullet");
    J tracer = J::object();
    tracer["mesh"] = "builtin/capsule";
    tracer["material"] = "builtin/unlit";
    tracer["color"] = color(1, 0.85, 0.4);
    // The capsule is long along its y axis, so the quarter turn about x lays it along z, the
    // direction of flight. The scale applies before the turn, which is why the length is the
    // middle number.
    b.child(Obj("Tracer")
                .layer("Projectile")
                .rot({90, 0, 0})
                .scale({0.03, 0.16, 0.03})
                .comp("MeshRenderer", tracer));
    return J{{"root", std::move(b).json()}};
}

J explosion() {
    J fire = J::object();
    fire["duration"] = num(0.2);
    fire["looping"] = false;
    fire["start_lifetime"] = vec2(0.3, 0.6);
    fire["start_speed"] = vec2(3, 8);
    fire["start_size"] = vec2(0.8, 1.6);
    fire["start_color"] = color(1, 0.78, 0.35);
    fire["end_color"] = color(0.8, 0.2, 0.02, 0);
    fire["end_size"] = num(1.8);
    fire["drag"] = 3;
    fire["emission_rate"] = 0;
    fire["bursts"] = J::array({{{"time", 0}, {"count", 40}}});
    fire["shape"] = "Sphere";
    fire["shape_radius"] = num(0.4);
    fire["max_particles"] = 64;
    // A copy taken at this point: sparks inherit the burst-only emission, sphere shape, end colour
    // and particle limit, and later changes to fire do not reach them. That is why play_on_awake
    // is set on both further down.
    J sparks = fire;
    sparks["start_lifetime"] = vec2(0.4, 0.9);
    sparks["start_speed"] = vec2(8, 16);
    sparks["start_size"] = vec2(0.08, 0.14);
    sparks["start_color"] = color(1, 0.9, 0.6);
    sparks["end_size"] = num(0.5);
    sparks["gravity"] = 1;
    sparks["drag"] = 1;
    sparks["bursts"] = J::array({{{"time", 0}, {"count", 30}}});
    // Lasts up to 2.6 s, against 0.6 for the fire, 0.9 for the sparks and 0.6 for the flash clip.
    // Any part made to last longer than the smoke would be cut off when the effect removes itself.
    J dust = smoke(2.0, 2.6, 24, 0.55);
    dust["start_speed"] = vec2(1, 3.5);
    dust["shape"] = "Sphere";
    dust["shape_radius"] = num(0.6);
    dust["play_on_awake"] = true;
    // The longest-lived part: the effect removes itself once the smoke has cleared.
    dust["destroy_when_done"] = true;
    fire["play_on_awake"] = true;
    sparks["play_on_awake"] = true;
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.6, 0.25);
    light["intensity"] = 4;
    light["range"] = 14;
    J flash = J::object();
    flash["clips"] = J::array({kFlashClip});
    flash["clip"] = kFlashClip;

    Obj e("Explosion");
    // The smoke sits on the root, not on a child, so that its destroy_when_done takes the fire,
    // sparks and light along with it.
    e.comp("ParticleSystem", dust);
    e.child(Obj("Fire").comp("ParticleSystem", fire));
    e.child(Obj("Sparks").comp("ParticleSystem", sparks));
    e.child(Obj("Flash").pos({0, 0.5, 0}).comp("Light", light).comp("ClipPlayer", flash));
    return J{{"root", std::move(e).json()}};
}

J rocket() {
    Obj r("Enemy_Rocket");
    r.layer("Projectile");
    J body = J::object();
    // Pushed by 2500 over one 0.02 s step: 25 units a second, slow enough to dodge.
    body["mass"] = 2;
    body["use_gravity"] = false;
    J fields = J::object();
    // A template path, to be created on impact; the grenade's field of the same name points at an
    // object inside the grenade instead.
    fields["Explosion"] = kExplosion;
    r.comp("SphereCollider", {{"radius", num(0.1)}}).comp("RigidBody", body).comp("Enemy_Rocket", fields);
    J warhead = J::object();
    warhead["mesh"] = "builtin/cone";
    warhead["material"] = "builtin/default";
    warhead["color"] = color(0.35, 0.38, 0.3);
    J tail = J::object();
    tail["mesh"] = "builtin/cylinder";
    tail["material"] = "builtin/default";
    tail["color"] = color(0.25, 0.27, 0.22);
    r.child(Obj("Warhead")
                .layer("Projectile")
                .pos({0, 0, 0.12})
                .rot({90, 0, 0})
                .scale({0.12, 0.22, 0.12})
                .comp("MeshRenderer", warhead));
    r.child(Obj("Tail")
                .layer("Projectile")
                .pos({0, 0, -0.12})
                .rot({90, 0, 0})
                .scale({0.07, 0.3, 0.07})
                .comp("MeshRenderer", tail));
    J flame = J::object();
    flame["start_lifetime"] = vec2(0.08, 0.16);
    flame["start_speed"] = vec2(1, 2);
    flame["start_size"] = vec2(0.15, 0.3);
    flame["start_color"] = color(1, 0.7, 0.3);
    flame["end_color"] = color(1, 0.3, 0.05, 0);
    // At 60 a second and at most 0.16 s of life, about 10 particles exist at once, well under the
    // limit of 32.
    flame["emission_rate"] = 60;
    flame["shape_angle"] = 8;
    flame["simulation_space"] = "Local";
    flame["max_particles"] = 32;
    // Turns the one-off puff into a steady stream: the burst is emptied and a rate set in its
    // place. 40 a second living up to 1.4 s makes about 56 at once, so the limit goes up from 64
    // to leave room.
    J trail = smoke(0.35, 1.4, 0, 0.4);
    trail["looping"] = true;
    trail["play_on_awake"] = true;
    trail["duration"] = 1;
    trail["emission_rate"] = 40;
    trail["bursts"] = J::array();
    trail["max_particles"] = 96;
    J glow = J::object();
    glow["type"] = "Point";
    glow["color"] = color(1, 0.6, 0.3);
    glow["intensity"] = num(1.5);
    glow["range"] = 5;
    // Exhaust and smoke stream backward, out of the tail.
    r.child(Obj("Flame").pos({0, 0, -0.3}).yaw(180).comp("ParticleSystem", flame));
    r.child(Obj("Trail").pos({0, 0, -0.35}).yaw(180).comp("ParticleSystem", trail));
    r.child(Obj("Glow").pos({0, 0, -0.4}).comp("Light", glow));
    return J{{"root", std::move(r).json()}};
}

J grenade() {
    Obj g("Enemy_Grenade");
    g.layer("Projectile");
    J voice = J::object();
    voice["spatial"] = "3D";
    voice["volume"] = 1;
    voice["min_distance"] = 6;
    voice["max_distance"] = 90;
    J fields = J::object();
    // Refers to the child added at the end of this function, so the root's name and the child's
    // name must both stay as they are spelled here.
    fields["Explosion"] = "Enemy_Grenade/Explosion";
    fields["Grenade_Sound"] = "sounds/explosion_1.wav";
    // Switched on when it lands; it flies on its computed arc without a collider.
    g.comp("SphereCollider", {{"radius", num(0.08)}}, false)
        .comp("AudioSource", voice)
        .comp("Grenade_Controller", fields);
    J model = J::object();
    model["mesh"] = soldier_mesh("grenade");
    model["material"] = "builtin/default";
    g.child(Obj("Model").layer("Projectile").comp("MeshRenderer", model));
    // Nests the shared explosion by reference instead of building it again, so both weapons change
    // together. It has to start inactive because its particle systems play on awake and would go
    // off as soon as the grenade appeared.
    J effect = J::object();
    effect["template"] = kExplosion;
    effect["name"] = "Explosion";
    effect["active"] = false;
    g.child_json(effect);
    return J{{"root", std::move(g).json()}};
}

}  // namespace

// Lifetime and size are upper ends; each particle falls between a share of them and the full
// value. smoke(0.18, 0.6, 3, 0.35), the muzzle's puff, gives 0.36 to 0.6 s and sizes from 0.126 to
// 0.18. The slightly negative gravity lets it rise. It does not play on awake, so callers that
// want it at once must switch that on, and a count above 64 meets the particle limit.
J smoke(double size, double lifetime, int count, double alpha) {
    J s = J::object();
    s["duration"] = num(0.1);
    s["looping"] = false;
    s["play_on_awake"] = false;
    s["start_lifetime"] = vec2(lifetime * 0.6, lifetime);
    s["start_speed"] = vec2(0.3, 0.9);
    s["start_size"] = vec2(size * 0.7, size);
    s["start_color"] = color(0.75, 0.74, 0.7, alpha);
    s["end_color"] = color(0.6, 0.6, 0.58, 0);
    s["end_size"] = 3;
    s["gravity"] = num(-0.03);
    s["drag"] = num(0.8);
    s["emission_rate"] = 0;
    s["bursts"] = J::array({{{"time", 0}, {"count", count}}});
    s["shape_angle"] = 20;
    s["max_particles"] = 64;
    s["blend"] = "Alpha";
    return s;
}

std::string soldier_template(const std::string& kind) {
    std::string lower = kind;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF. "Sniper" becomes templates/soldier_sniper.json; the kind is not checked
    // against kinds(), so a misspelt one yields a path that nothing is written to.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "templates/soldier_" + lower + ".json";
}

void add_soldiers(Files& files) {
    for (const Kind& k : kinds()) files.add(soldier_template(k.name), soldier(k));
    add_clips(files);
    files.add(kAnimator, controller());
    files.add(kBullet, bullet());
    files.add(kRocket, rocket());
    files.add(kGrenade, grenade());
    files.add(kExplosion, explosion());
    ClipBuilder flash("flash", 0.6, false);
    // Starts at 4, the same intensity the explosion's light is given, so there is no jump when the
    // clip takes over; it peaks at 5 after 0.08 s and is dark at 0.6.
    flash.property("", "Light", "intensity", {{0, 4}, {0.08, 5}, {0.6, 0}});
    files.add(kFlashClip, flash.json());
    J shadow = J::object();
    shadow["color"] = color(0, 0, 0, 0.45);
    shadow["texture"] = "builtin/soft_dot";
    shadow["lit"] = false;
    shadow["blend"] = "alpha";
    shadow["shadow_stand_in"] = true;
    files.add(kShadowMaterial, shadow);
}

}  // namespace levelgen
