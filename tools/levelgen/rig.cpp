/*
 * Builds the player's object tree and the animations that move its view. The tree runs from an
 * inactive root through body, head and camera to the weapon root, which holds one inactive object
 * per inventory slot, the melee object and the grenade hand. Components find each other by the
 * path strings in the rig namespace, so the object names given here must agree with those paths.
 * The clips and controllers are written separately, under the file names that the two Animator
 * components refer to.
 */
#include "tools/levelgen/rig.h"

#include "tools/levelgen/anim.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/throwables.h"
#include "tools/levelgen/weapons.h"

namespace levelgen {

namespace {

const char* const kWeaponAnimator = "anim/player/weapon.animator.json";
const char* const kHeadAnimator = "anim/player/head.animator.json";

// Where each kind sits in front of the camera at the hip, and where its muzzle is on the model.
struct Hold {
    // Relative to Weapon_Root, which has no offset of its own from the camera.
    V3 position;
    // In the slot object's space, which the Model child shares because it is added without an
    // offset.
    V3 muzzle;
};

// A kind without a line of its own falls through to the last one; "ak", "rifle" and "shotgun" rely
// on that. A new kind of another shape needs its own line.
Hold hold_of(const std::string& kind) {
    if (kind == "pistol") return {{0.12, -0.13, 0.4}, {0, 0.035, 0.14}};
    if (kind == "smg") return {{0.13, -0.15, 0.34}, {0, 0.03, 0.36}};
    if (kind == "sniper") return {{0.14, -0.16, 0.3}, {0, 0.03, 0.87}};
    if (kind == "mg") return {{0.15, -0.18, 0.3}, {0, 0.04, 0.86}};
    if (kind == "launcher") return {{0.16, -0.14, 0.16}, {0, 0.07, 0.84}};
    if (kind == "revolver") return {{0.12, -0.13, 0.38}, {0, 0.04, 0.2}};
    if (kind == "crossbow") return {{0.13, -0.15, 0.3}, {0, 0.03, 0.3}};
    if (kind == "flamer") return {{0.14, -0.15, 0.3}, {0, 0.02, 0.55}};
    if (kind == "minigun") return {{0.16, -0.2, 0.3}, {0, 0, 0.63}};
    if (kind == "energy") return {{0.14, -0.16, 0.3}, {0, 0.03, 0.46}};
    if (kind == "c40") return {{0.13, -0.16, 0.4}, {0, 0, 0}};
    if (kind == "molotov") return {{0.13, -0.17, 0.38}, {0, 0.2, 0.05}};
    return {{0.14, -0.16, 0.3}, {0, 0.032, 0.71}};  // rifles and shotguns
}

// Builds one slot of the weapon view, named after its item so that the path build_rig writes for
// it leads here. An item with a weapon spec is dressed as a weapon. Otherwise dress_explosive_slot
// is tried, and its result tells whether it took the item. What neither takes gets a bare Muzzle
// point.
Obj slot_object(const Slot& slot) {
    const Hold hold = hold_of(slot.kind);
    Obj s(slot.item);
    s.layer("Weapon").inactive().pos(hold.position);
    J model = J::object();
    model["mesh"] = weapon_mesh(slot.kind);
    model["material"] = kGunMaterial;
    s.child(Obj("Model").layer("Weapon").comp("MeshRenderer", model));
    if (weapon_spec(slot.item)) {
        dress_weapon_slot(s, slot.item, slot.kind, hold.position, hold.muzzle);
    } else if (dress_explosive_slot(s, slot.item, slot.kind, hold.position, hold.muzzle)) {
        // the launchers, the remote bomb and the fire bomb
    } else {
        s.child(Obj("Muzzle").layer("Weapon").pos(hold.muzzle));
    }
    return s;
}

// Fields of an AudioSource. An empty clip and a false loop are left out, so the Voice source is
// written with its volume alone.
J source(const std::string& clip, bool loop, double volume) {
    J a = J::object();
    if (!clip.empty()) a["clip"] = clip;
    if (loop) a["loop"] = true;
    a["volume"] = num(volume);
    return a;
}

}  // namespace

// A slot's position in this list is its number, counted from 0: "M-1911" is 0 and "MOLOTOV" is 25.
// Pickups store that number and the selector's Weapons list has the same order, so an insertion in
// the middle shifts every later slot. Item names must be unique, as the lookup for pickups stops
// at the first match and each name is also the end of an object path.
const std::vector<Slot>& inventory_slots() {
    static const std::vector<Slot> slots = {
        {"M-1911", "pistol"},
        {"SMG", "smg"},
        {"CS_125", "smg"},
        {"JH-52", "revolver"},
        {"DG-66", "pistol"},
        {"MS-122", "smg"},
        {"RT-21", "energy"},
        {"CB-34", "crossbow"},
        {"AK-74", "ak"},
        {"ABR-45", "rifle"},
        {"LB-VORTOX", "energy"},
        {"AUG-65", "rifle"},
        {"AS-33", "rifle"},
        {"SCAR-22", "rifle"},
        {"SG-711", "rifle"},
        {"FT-FF", "flamer"},
        {"RSA-SNIPER", "sniper"},
        {"M4-SNIPER", "sniper"},
        {"T91-SNIPER", "sniper"},
        {"M44-SNIPER", "sniper"},
        {"SHOTGUN", "shotgun"},
        {"HMG-900", "mg"},
        {"DHMG-1000", "minigun"},
        {"RPG-80", "launcher"},
        {"C-40", "c40"},
        {"MOLOTOV", "molotov"},
        {"REMINGTON-1100 SHOTGUN", "shotgun"},
        {"AK-47 Assault Rifle", "ak"},
        {"M4-A1 Assault Rifle", "rifle"},
        {"AK-9 Rifle", "ak"},
        {"MRO-A Launcher", "launcher"},
    };
    return slots;
}

// Works from the inside out, because a finished part is moved into its parent: weapon root into
// camera, camera into head, head into body, body into rig root. Whatever belongs to a part must be
// added before that move.
Obj build_rig() {
    const std::string root = rig::kWeaponRoot;
    J weapons = J::array();
    Obj weapon_root("Weapon_Root");
    weapon_root.layer("Weapon");
    J weapon_anim = J::object();
    weapon_anim["controller"] = kWeaponAnimator;
    weapon_root.comp("Animator", weapon_anim);
    for (const Slot& slot : inventory_slots()) {
        // The path and the object are made in the same pass, which keeps the Weapons list and the
        // children in one order.
        weapons.push_back(root + "/" + slot.item);
        weapon_root.child(slot_object(slot));
    }
    // The melee object and the grenade hand hang beside the slots but are not in the Weapons list,
    // so they have no slot number.
    weapon_root.child(build_melee_object());
    Obj grenade_hand = build_grenade_hand();
    dress_grenade_hand(grenade_hand);
    weapon_root.child(std::move(grenade_hand));

    J main = J::object();
    main["field_of_view"] = 65;
    main["near_clip"] = num(0.1);
    main["far_clip"] = 400;
    // The Weapon layer is missing here on purpose: the weapon camera draws it, and listing it
    // would show the weapon twice.
    main["culling_mask"] = J::array({"Default", "Player", "Enemy", "Ground", "Projectile"});
    J weapon_view = J::object();
    weapon_view["field_of_view"] = 55;
    weapon_view["near_clip"] = num(0.01);
    weapon_view["far_clip"] = 10;
    weapon_view["depth"] = 1;
    // Clearing depth alone keeps the picture of the level but forgets its distances, so a barrel
    // that reaches into a wall still shows in front of it.
    weapon_view["clear_flags"] = "Depth";
    weapon_view["culling_mask"] = J::array({"Weapon"});

    Obj camera("Main_Camera");
    // The head has no offset, so the eyes are 1.75 above the feet, inside the capsule's height of
    // 2. Aim_Point, 0.45 lower, comes out at 1.3, the same height as Bullet_Follower on the body.
    camera.tag("MainCamera").pos({0, 1.75, 0});
    camera.comp("Camera", main).comp("AudioListener").comp("camerarotate").comp("raycastfire", resolver_fields());
    camera.child(std::move(weapon_root));
    // Soldiers aim their bullets and rockets here: the chest, below the eyes.
    camera.child(Obj("Aim_Point").pos({0, -0.45, 0.1}));
    camera.child(Obj("Weapon_Camera").comp("Camera", weapon_view));

    Obj head("Head");
    J head_anim = J::object();
    head_anim["controller"] = kHeadAnimator;
    head.comp("Animator", head_anim).child(std::move(camera));

    J capsule = J::object();
    capsule["height"] = 2;
    capsule["radius"] = num(0.4);
    // The centre is at half the height, so the capsule stands on the player's origin, from 0 to 2.
    capsule["center"] = vec({0, 1, 0});

    J body = J::object();
    body["mycamera"] = rig::kCamera;
    body["recoilCamera"] = rig::kCamera;
    body["hurtsounds"] = J::array({"sounds/hurt_1.wav", "sounds/hurt_2.wav", "sounds/hurt_3.wav"});
    body["painflashtexture"] = hud::kPainFlash;
    // The first source is the body's own, loaded with the walk loop; the second is the Voice
    // child, so a cry need not interrupt the steps. The selector's two audio fields use Voice as
    // well.
    body["myAudioSource"] = {{"object", rig::kPlayer}, {"type", "AudioSource"}};
    body["myAudioSource2"] = {{"object", rig::kVoice}, {"type", "AudioSource"}};
    body["walkloop"] = "sounds/walk_loop.wav";
    body["runloop"] = "sounds/run_loop.wav";
    body["crouchloop"] = "sounds/crouch_loop.wav";
    body["climbloop"] = "sounds/climb_loop.wav";
    body["jumpclip"] = "sounds/jump.wav";
    body["landclip"] = "sounds/land.wav";
    body["falldamage"] = 4;
    // Upward speed of a jump: with the gravity of 20 a hop of about 0.9 m, enough for a low wall.
    body["jumpHeight"] = 6;
    body["weaponroot"] = rig::kWeaponRoot;
    body["head"] = rig::kHead;
    body["mask"] = J::array({"Default", "Ground"});
    body["Enemy_Dis_Check"] = true;

    J inventory = J::object();
    inventory["Weapons"] = weapons;
    inventory["switchsound"] = "sounds/weapon_ready.wav";
    inventory["myaudioSource"] = rig::kVoice;
    inventory["uiswitchsound"] = "sounds/ui_click.wav";
    inventory["myaudio"] = rig::kVoice;
    inventory["ammotext"] = hud::kAmmo;
    inventory["grenadetext"] = hud::kGrenadeValue;
    inventory["AIM"] = hud::kCrosshair;

    Obj player("PlayerController");
    player.tag("Player").layer("Player");
    player.comp("CharacterController", capsule)
        .comp("playercontroller", body)
        .comp("playerrotate")
        .comp("weaponselector", inventory)
        .comp("AudioSource", source("sounds/walk_loop.wav", true, 0.55))
        // Soldiers walk round the player and never into him (the capsule's radius and a little).
        .comp("NavObstacle", {{"radius", num(0.45)}});
    player.child(std::move(head));
    // Hurt cries, take-off and landing: a second source, at the head.
    player.child(Obj("Voice").pos({0, 1.7, 0}).comp("AudioSource", source("", false, 0.9)));
    // What the tanks and deployers aim their turrets and shells at: the player's chest.
    player.child(Obj("Bullet_Follower").pos({0, 1.3, 0}));
    // The body has to stay the root's first child, since the mission controller turns that child
    // to the start's heading.
    Obj rig_root(rig::kRig);
    rig_root.inactive().child(std::move(player));
    return rig_root;
}

// Writes eight clips, four each for weapon and head, and a controller for each. The clip paths are
// put together twice, once where the files are added and once in the controller's states, and both
// must give the same string, such as anim/player/weapon_walk.clip.json.
void add_view_animations(Files& files) {
    // The weapon view sways gently at rest, bobs with each step, swings harder when running and
    // drops a little in the air. The head bobs with the same rhythm, less.
    struct Bob {
        const char* name;
        double length;
        double sway_x, sway_y, tilt;
    };
    const Bob weapon_bobs[] = {
        {"idle", 3.0, 0.002, 0.004, 0.3}, {"walk", 0.62, 0.012, 0.009, 1.2}, {"run", 0.42, 0.03, 0.02, 4.0}};
    // The lengths equal those of the weapon's bobs, which keeps the two rhythms together; change
    // them in pairs. A tilt here would have no effect, as these clips are built without rotation.
    const Bob head_bobs[] = {
        {"idle", 3.0, 0, 0.004, 0}, {"walk", 0.62, 0.01, 0.03, 0}, {"run", 0.42, 0.02, 0.06, 0}};
    // The head's clips move it and never turn it: where the view points is the look's alone.
    auto pose = [](bool turns, double tilt_x, double tilt_z, const V3& offset) {
        Pose p;
        // Left out rather than written as zero, because a zero would still be a rotation in the
        // clip.
        if (turns) p.rotation[""] = {tilt_x, 0, tilt_z};
        p.position[""] = offset;
        return p;
    };
    // Five keys a quarter of the length apart, the last equal to the first so that the loop closes
    // without a jump. For the weapon's walk, 0.62 long, x is 0.012 at 0.155 and -0.012 at 0.465,
    // while y is -0.009 at both.
    auto bob_clip = [&](const Bob& b, bool turns) {
        ClipBuilder clip(b.name, b.length, true);
        const double q = b.length / 4;
        // A figure of eight: side to side once, up and down twice per cycle.
        clip.key(0, pose(turns, 0, 0, {0, 0, 0}))
            .key(q, pose(turns, 0, b.tilt, {b.sway_x, -b.sway_y, 0}))
            .key(2 * q, pose(turns, 0, 0, {0, 0, 0}))
            .key(3 * q, pose(turns, 0, -b.tilt, {-b.sway_x, -b.sway_y, 0}))
            .key(b.length, pose(turns, 0, 0, {0, 0, 0}));
        return clip.json();
    };
    // Goes from rest to the lowered pose and has no key for the way back; the controller's change
    // from Air to Idle brings the view up again. A positive drop means down.
    auto air_clip = [&](double drop, double tilt, bool turns) {
        ClipBuilder clip("air", 0.3, false);
        clip.key(0, pose(turns, 0, 0, {0, 0, 0})).key(0.3, pose(turns, tilt, 0, {0, -drop, 0}));
        return clip.json();
    };
    for (const Bob& b : weapon_bobs)
        files.add(std::string("anim/player/weapon_") + b.name + ".clip.json", bob_clip(b, true));
    for (const Bob& b : head_bobs)
        files.add(std::string("anim/player/head_") + b.name + ".clip.json", bob_clip(b, false));
    files.add("anim/player/weapon_air.clip.json", air_clip(0.03, -4, true));
    files.add("anim/player/head_air.clip.json", air_clip(0.02, 0, false));

    // Both controllers get the same states, parameters and limits and differ in the clip prefix
    // alone, so weapon and head change state under the same conditions.
    auto controller = [](const std::string& prefix) {
        auto state = [&](const char* name, const char* clip) {
            J s = J::object();
            s["name"] = name;
            s["clip"] = "anim/player/" + prefix + "_" + clip + ".clip.json";
            return s;
        };
        auto when = [](const char* from, const char* to, J conditions, double duration) {
            J t = J::object();
            t["from"] = from;
            t["to"] = to;
            t["duration"] = num(duration);
            t["conditions"] = std::move(conditions);
            return t;
        };
        // Each limit for speeding up is higher than the one for slowing down, so a speed near a
        // limit does not flicker between states. Run starts above 5.5 and ends below 5.0: at 5.2 a
        // walking player stays in Walk and a running one in Run.
        auto speed_over = [](double v) { return J::array({{{"parameter", "speed"}, {"greater", num(v)}}}); };
        auto speed_under = [](double v) { return J::array({{{"parameter", "speed"}, {"less", num(v)}}}); };
        const J airborne = J::array({{{"parameter", "grounded"}, {"is", false}}});
        const J landed = J::array({{{"parameter", "grounded"}, {"is", true}}});
        J c = J::object();
        // grounded starts out true so that the entry state Idle is not left for Air before the
        // first value is set.
        c["parameters"] = J::array({{{"name", "grounded"}, {"type", "bool"}, {"default", true}},
                                    {{"name", "jump"}, {"type", "bool"}},
                                    {{"name", "speed"}, {"type", "float"}}});
        c["entry"] = "Idle";
        c["states"] = J::array(
            {state("Idle", "idle"), state("Walk", "walk"), state("Run", "run"), state("Air", "air")});
        // Air leads back to Idle alone. A player landing at speed 6 passes from Idle to Walk,
        // being over 0.6, and on to Run, being over 5.5. States are named by string and must match
        // the list above.
        c["transitions"] = J::array({
            when("Idle", "Air", airborne, 0.15),
            when("Walk", "Air", airborne, 0.15),
            when("Run", "Air", airborne, 0.15),
            when("Air", "Idle", landed, 0.2),
            when("Idle", "Walk", speed_over(0.6), 0.25),
            when("Walk", "Idle", speed_under(0.4), 0.3),
            when("Walk", "Run", speed_over(5.5), 0.25),
            when("Run", "Walk", speed_under(5.0), 0.25),
        });
        return c;
    };
    files.add(kWeaponAnimator, controller("weapon"));
    files.add(kHeadAnimator, controller("head"));
}

}  // namespace levelgen
