#include "tools/levelgen/effects.h"

#include <string>

#include "tools/levelgen/meshes.h"

namespace levelgen {

namespace {

std::string n(const std::string& base, int i) {
    return base + "_" + std::to_string(i);
}

const char* const kExplosionEffect = "templates/explosion.json";
const char* const kBarrelBurst = "templates/barrel_burst.json";
const char* const kBurstEffect = "templates/barrel_fire.json";
const char* const kScorchMaterial = "materials/scorch.json";

J sound_source(double volume, double max_distance) {
    J s = J::object();
    s["spatial"] = "3D";
    s["volume"] = num(volume);
    s["min_distance"] = 8;
    s["max_distance"] = num(max_distance);
    return s;
}

// A dark soft-edged disc on the ground under a blast.
Obj scorch(double size) {
    J r = J::object();
    r["mesh"] = "builtin/plane";
    r["material"] = kScorchMaterial;
    return Obj("Scorch").pos({0, 0.03, 0}).scale({size, 1, size}).comp("MeshRenderer", r);
}

J effect_instance(const char* name) {
    J e = J::object();
    e["template"] = kExplosionEffect;
    e["name"] = name;
    return e;
}

// What the player's grenade, rocket and remote bomb leave: the push, the fixed damage, a sound
// picked from three, the fire, smoke and flash of the effect, and a scorch mark.
J blast() {
    Obj b("Explosion");
    b.layer("Projectile");
    J fields = J::object();
    fields["radius"] = 5;
    fields["power"] = 200;
    fields["waitTime"] = 5;
    fields["explodeSounds"] =
        J::array({"sounds/explosion_1.wav", "sounds/explosion_2.wav", "sounds/explosion_3.wav"});
    b.comp("AudioSource", sound_source(1, 140)).comp("explosionForce", fields);
    b.child_json(effect_instance("Effect"));
    b.child(scorch(3.2));
    return J{{"root", std::move(b).json()}};
}

// A barrel's burst: banded damage to the soldiers and vehicles around it (never the player), and the
// fire and sound of its effect.
J barrel_burst() {
    Obj b("Barrel_Burst");
    b.layer("Projectile");
    J fields = J::object();
    fields["Effect"] = kBurstEffect;
    fields["Explosive"] = true;
    fields["ExplosionRadius"] = 8;
    fields["HitedActive"] = false;
    fields["TimeActive"] = 0;
    b.comp("Damage", fields);
    return J{{"root", std::move(b).json()}};
}

J barrel_fire() {
    Obj f("Barrel_Fire");
    J voice = sound_source(1, 120);
    voice["clip"] = "sounds/explosion_2.wav";
    voice["play_on_enable"] = true;
    f.comp("AudioSource", voice);
    f.child_json(effect_instance("Effect"));
    f.child(scorch(2.4));
    return J{{"root", std::move(f).json()}};
}

// A supply crate, modelled at a tenth of its size: the spawner scales each copy 5 to 19 times. It
// falls, is marked on the HUD, holds a grenade for whoever reaches it, and goes after 90 s.
J supply_drop() {
    Obj d("Supply_Drop");
    d.layer("Default");
    J box = J::object();
    box["size"] = vec({0.1, 0.1, 0.1});
    box["center"] = vec({0, 0.05, 0});
    J body = J::object();
    body["mass"] = 30;
    body["angular_drag"] = num(0.5);
    J marker = J::object();
    marker["m_targetIconOnScreen"] = "builtin/ring";
    marker["m_targetIconOffScreen"] = "builtin/circle";
    marker["m_edgeBuffer"] = 40;
    marker["m_iconColor"] = color(0.35, 0.95, 0.4, 0.9);
    marker["m_iconSize"] = vec2(30, 30);
    d.comp("BoxCollider", box).comp("RigidBody", body).comp("Enemy_Indicator", marker);
    d.comp("SelfDestroy", {{"m_time", 90}});
    J model = J::object();
    model["mesh"] = mesh::kCrate;
    model["material"] = "materials/wood.json";
    model["color"] = color(0.55, 0.62, 0.4);
    d.child(Obj("Model").scale({0.1, 0.1, 0.1}).comp("MeshRenderer", model));
    J trigger = J::object();
    trigger["size"] = vec({0.16, 0.14, 0.16});
    trigger["center"] = vec({0, 0.05, 0});
    trigger["is_trigger"] = true;
    d.child(Obj("Grenade").comp("BoxCollider", trigger).comp("grenadepickup"));
    return J{{"root", std::move(d).json()}};
}

// A red fuel barrel that bursts after two shots or two blasts.
Obj explosive_barrel(const std::string& name, const V3& at) {
    Obj b(name);
    b.tag("metal").layer("Ground").pos(at);
    J r = J::object();
    r["mesh"] = mesh::kDrum;
    r["material"] = "materials/metal.json";
    r["color"] = color(0.75, 0.12, 0.08);
    J box = J::object();
    box["center"] = vec({0, 0.45, 0});
    box["size"] = vec({0.6, 0.9, 0.6});
    J hp = J::object();
    hp["HitSound"] = J::array({"sounds/barrel_hit.wav"});
    hp["Effect"] = kBarrelBurst;
    hp["HP"] = 60;
    b.comp("MeshRenderer", r).comp("BoxCollider", box).comp("DamageManager", hp);
    return b;
}

}  // namespace

void add_effects(Files& files) {
    files.add(kBlast, blast());
    files.add(kBarrelBurst, barrel_burst());
    files.add(kBurstEffect, barrel_fire());
    files.add(kSupplyDrop, supply_drop());
    J scorch_material = J::object();
    scorch_material["color"] = color(0.05, 0.04, 0.03, 0.8);
    scorch_material["texture"] = "builtin/soft_dot";
    scorch_material["lit"] = false;
    scorch_material["blend"] = "alpha";
    files.add(kScorchMaterial, scorch_material);
}

void add_map_effects(Obj& map) {
    Obj fx("Effects");
    // Fuel barrels by the west wall of the storage area, by the container yard's sandbags (where
    // level 2's rocket soldier takes cover) and at the base's gate (where its wave comes through).
    const V3 barrels[] = {{-62, 0, -30}, {-62.7, 0, -30.4}, {31.5, 0, -24.5}, {8.5, 0, -6.5}, {-4, 0, 7}};
    int i = 0;
    for (const V3& at : barrels) fx.child(explosive_barrel(n("Fuel_Barrel", i++), at));
    // A radar dish turning on top of the radio mast: a decorative rotor.
    J dish = J::object();
    dish["mesh"] = "builtin/box";
    dish["material"] = "materials/metal.json";
    dish["color"] = color(0.7, 0.72, 0.74);
    Obj radar("Radar");
    radar.pos({0, 15.6, 54}).comp("Rotar_Rotator", {{"Y", 1.5}});
    radar.child(Obj("Dish").pos({0, 0, 0.3}).rot({-20, 0, 0}).scale({1.6, 0.9, 0.08}).comp("MeshRenderer", dish));
    radar.child(Obj("Arm").pos({0, 0, 0.15}).scale({0.12, 0.12, 0.3}).comp("MeshRenderer", dish));
    fx.child(std::move(radar));
    // A failing lamp by the warehouse: it flickers.
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.8, 0.55);
    light["intensity"] = num(0.3);
    light["range"] = 8;
    J flicker = J::object();
    flicker["minFlickerIntensity"] = num(0.05);
    flicker["maxFlickerIntensity"] = num(0.9);
    fx.child(Obj("Flickering_Light").pos({-30, 3.4, -36}).comp("Light", light).comp("Lightflicker", flicker));
    map.child(std::move(fx));
}

Obj supply_spawner(const V3& at) {
    J fields = J::object();
    fields["ObjectSpawn"] = kSupplyDrop;
    fields["TimeSpawn"] = 30;
    fields["ObjectCount"] = 3;
    fields["Radiun"] = 5;
    return Obj("Supply_Spawner").pos(at).comp("Spawner", fields);
}

}  // namespace levelgen
