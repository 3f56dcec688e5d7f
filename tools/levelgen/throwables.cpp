#include "tools/levelgen/throwables.h"

#include "tools/levelgen/effects.h"
#include "tools/levelgen/meshes.h"

namespace levelgen {

namespace {

const char* const kFireArea = "templates/fire_area.json";
const char* const kBrokenBottle = "templates/broken_bottle.json";

J shape(const char* mesh, const J& colour, const char* material = "builtin/default") {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = material;
    r["color"] = colour;
    return r;
}

J body(double mass, bool gravity = true) {
    J b = J::object();
    b["mass"] = num(mass);
    if (!gravity) b["use_gravity"] = false;
    b["angular_drag"] = num(0.5);
    return b;
}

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
    f["shape_radius"] = num(1.6);
    f["max_particles"] = 160;
    return f;
}

// Thrown by the grenade hand: 2 s later it leaves the blast.
J player_grenade() {
    Obj g("Hand_Grenade");
    g.layer("Projectile");
    g.comp("SphereCollider", {{"radius", num(0.07)}, {"bounciness", num(0.3)}})
        .comp("RigidBody", body(0.4))
        .comp("grenade", {{"explosion", kBlast}});
    J model = J::object();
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
    fields["explosion"] = kFireArea;
    fields["brokenmodel"] = kBrokenBottle;
    b.comp("SphereCollider", {{"radius", num(0.08)}}).comp("RigidBody", body(0.6)).comp("molotovcocktail", fields);
    b.child(Obj("Bottle").layer("Projectile").scale({0.1, 0.24, 0.1})
                .comp("MeshRenderer", shape("builtin/cylinder", color(0.35, 0.55, 0.25, 0.85))));
    b.child(Obj("Neck").layer("Projectile").pos({0, 0.16, 0}).scale({0.04, 0.08, 0.04})
                .comp("MeshRenderer", shape("builtin/cylinder", color(0.35, 0.55, 0.25, 0.85))));
    J flame = flames(40, 0.12, true);
    flame["shape_radius"] = num(0.02);
    flame["start_speed"] = vec2(0.2, 0.6);
    flame["simulation_space"] = "World";
    b.child(Obj("Rag_Flame").pos({0, 0.22, 0}).comp("ParticleSystem", flame));
    return J{{"root", std::move(b).json()}};
}

// What a fire bomb leaves: flames on the ground for 8 s that burn soldiers standing in them.
J fire_area() {
    Obj f("Fire");
    f.layer("Projectile");
    J burn = J::object();
    burn["radius"] = num(2.5);
    burn["damagePerSecond"] = 40;
    burn["lifetime"] = 8;
    J voice = J::object();
    voice["clip"] = "sounds/fire_burst.wav";
    voice["spatial"] = "3D";
    voice["min_distance"] = 5;
    voice["max_distance"] = 60;
    voice["play_on_enable"] = true;
    f.comp("Burning_Ground", burn).comp("AudioSource", voice).comp("ParticleSystem", flames(90, 0.9, true));
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.55, 0.2);
    light["intensity"] = num(2.2);
    light["range"] = 9;
    J flicker = J::object();
    flicker["minFlickerIntensity"] = num(1.2);
    flicker["maxFlickerIntensity"] = num(3);
    f.child(Obj("Glow").pos({0, 1, 0}).comp("Light", light).comp("Lightflicker", flicker));
    return J{{"root", std::move(f).json()}};
}

J broken_bottle() {
    Obj b("Broken_Bottle");
    b.comp("SelfDestroy", {{"m_time", 10}});
    const V3 shards[] = {{0.08, 0.01, 0.03}, {-0.06, 0.01, 0.07}, {0.02, 0.01, -0.09}};
    int i = 0;
    for (const V3& at : shards) {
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
    b.comp("BoxCollider", {{"size", vec({0.22, 0.12, 0.08})}})
        .comp("RigidBody", body(1.2))
        .comp("remotebomb", {{"explosion", kBlast}});
    b.child(Obj("Case").scale({0.22, 0.12, 0.08}).comp("MeshRenderer", shape("builtin/box", color(0.3, 0.32, 0.26))));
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
    r.comp("CapsuleCollider", {{"radius", num(0.06)}, {"height", num(0.5)}, {"direction", "Z"}})
        .comp("RigidBody", body(1, false))
        .comp("rocket", fields);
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
    trail["simulation_space"] = "World";
    trail["max_particles"] = 160;
    trail["blend"] = "Alpha";
    J flame = flames(80, 0.18, true);
    flame["shape_radius"] = num(0.02);
    flame["start_lifetime"] = vec2(0.05, 0.12);
    flame["simulation_space"] = "Local";
    r.child(Obj("Exhaust").pos({0, 0, -0.3}).yaw(180).comp("ParticleSystem", flame));
    r.child(Obj("Trail").pos({0, 0, -0.35}).yaw(180).comp("ParticleSystem", trail));
    return J{{"root", std::move(r).json()}};
}

}  // namespace

void add_throwables(Files& files) {
    files.add(kPlayerGrenade, player_grenade());
    files.add(kFireBomb, fire_bomb());
    files.add(kFireArea, fire_area());
    files.add(kBrokenBottle, broken_bottle());
    files.add(kRemoteBomb, remote_bomb());
    files.add(kPlayerRocket, player_rocket());
}

}  // namespace levelgen
