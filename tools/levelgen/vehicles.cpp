/*
 * Builds the enemy machines as data: meshes from primitives, templates that wire those meshes to
 * controllers, sounds and effects, and level objects that place the templates. add_vehicles writes
 * each mesh and template under a path constant, and the templates name the meshes by the same
 * constants, so the two sides meet only through those strings. A template holds an intact body and
 * an inactive wreck side by side and hands both to its controller as scene paths. The place
 * functions run while a level is being built: they add route points as children of the level, then
 * an instance of the template whose fields point at them. The paths are plain text, so a renamed
 * object needs the strings that mention it changed as well.
 */
#include "tools/levelgen/vehicles.h"

#include <stdexcept>

#include "tools/levelgen/effects.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/soldiers.h"

namespace levelgen {

namespace {

namespace vmesh {
// Each path is used twice, as the key the mesh is stored under in add_vehicles and as the mesh a
// renderer asks for, so a new model needs both uses.
const char* const kHeliBody = "meshes/vehicles/heli_body.json";
const char* const kHeliRotor = "meshes/vehicles/heli_rotor.json";
const char* const kHeliTailRotor = "meshes/vehicles/heli_tail_rotor.json";
const char* const kHeliWreck = "meshes/vehicles/heli_wreck.json";
const char* const kWarshipBody = "meshes/vehicles/warship_body.json";
const char* const kWarshipRotor = "meshes/vehicles/warship_rotor.json";
const char* const kWarshipWreck = "meshes/vehicles/warship_wreck.json";
const char* const kTankHull = "meshes/vehicles/tank_hull.json";
const char* const kTankTurret = "meshes/vehicles/tank_turret.json";
const char* const kTankWreck = "meshes/vehicles/tank_wreck.json";
const char* const kDeployerHull = "meshes/vehicles/deployer_hull.json";
const char* const kDeployerTurret = "meshes/vehicles/deployer_turret.json";
const char* const kDeployerWreck = "meshes/vehicles/deployer_wreck.json";
const char* const kShell = "meshes/vehicles/tank_shell.json";
}  // namespace vmesh

// Used for the tank's tracks and also for the deployer's tyres, so a change of shade shows on
// both.
const J kTrack = color(0.12, 0.12, 0.11);
const J kWheel = color(0.2, 0.2, 0.19);
const J kGlass = color(0.12, 0.17, 0.2);
const J kDarkMetal = color(0.16, 0.16, 0.17);
const J kSoot = color(0.08, 0.075, 0.07);
const J kCharred = color(0.2, 0.17, 0.14);
const J kRust = color(0.32, 0.2, 0.12);

// ---- Models ------------------------------------------------------------------
// Every machine faces +Z, the way it flies or drives. A turret is the other way
// round: its backward axis (-Z) carries the barrel, because the vehicle turns
// the turret's forward axis away from its target.

struct HeliLook {
    // Offsets and sizes are both multiplied by it, while angles are not, so a machine keeps its
    // proportions. The warship's 1.5 turns the 4.2 long cabin into 6.3.
    double s;       // size: 1 the attack helicopter
    J hull, trim;
    // Also picks the meshes, the collider width, the marker size and where the gun flashes sit in
    // helicopter().
    bool warship;   // twin engines, a second gun and longer wings
};

// The fuselage, tail, wings, pods, skids and guns; the rotors are models of their own.
Model heli_body(const HeliLook& k) {
    const double s = k.s;
    Model m;
    m.part("box", V3{0, 0, 0.2} * s, V3{1.3, 1.3, 4.2} * s, k.hull)
        .part("sphere", V3{0, -0.05, 2.3} * s, V3{1.3, 1.2, 1.8} * s, k.hull)
        .part("sphere", V3{0, 0.5, 1.5} * s, V3{0.95, 0.85, 1.9} * s, kGlass)
        .part("box", V3{0, 0.9, -0.4} * s, V3{1.05, 0.5, 2.0} * s, k.trim)
        .part("cylinder", V3{0, 1.25, 0.2} * s, V3{0.22, 0.45, 0.22} * s, kDarkMetal)
        .tube(V3{0, 0.25, -3.4} * s, 0.55 * s, 4.2 * s, k.hull)
        .part("box", V3{0, 0.95, -5.3} * s, V3{0.14, 1.5, 0.9} * s, k.hull, {-15, 0, 0})
        .part("box", V3{0, 0.3, -4.9} * s, V3{2.0, 0.08, 0.55} * s, k.trim)
        .part("box", V3{0, -0.15, -0.2} * s, V3{k.warship ? 4.4 : 3.4, 0.12, 0.8} * s, k.trim);
    // The pods hang a little inside the wing tips: the warship's wing reaches 4.4 / 2 = 2.2 before
    // scaling and its pod sits at 1.9; the smaller machine has 1.7 and 1.45. Change the wing width
    // and this together, and the warship's gun positions in helicopter() too, which repeat the
    // 1.9.
    const double pod_x = (k.warship ? 1.9 : 1.45) * s;
    for (double x : {-pod_x, pod_x}) {
        m.tube({x, -0.42 * s, -0.1 * s}, 0.38 * s, 1.4 * s, kDarkMetal);
        // A dark disc for the pod's mouth. The pod ends at -0.1 + 1.4 / 2 = 0.6, so 0.62 puts the
        // disc just in front, where the pod's own end cannot hide it.
        m.part("cylinder", {x, -0.42 * s, 0.62 * s}, V3{0.3, 0.04, 0.3} * s, kSoot, {90, 0, 0});
        // The skids and their struts.
        const double skid_x = x > 0 ? 0.8 * s : -0.8 * s;
        m.part("box", {skid_x, -1.15 * s, 0.2 * s}, V3{0.1, 0.1, 3.4} * s, kDarkMetal);
        for (double z : {1.0, -0.6}) {
            // The struts stand at 0.85 of the skid's offset and lean by opposite angles on the two
            // sides, which keeps the pair mirrored.
            m.part("box", {skid_x * 0.85, -0.85 * s, z * s}, V3{0.08, 0.6, 0.08} * s, kDarkMetal, {0, 0, x > 0 ? -20.0 : 20.0});
        }
    }
    // The chin gun, and the warship's second under the tail of the cabin.
    m.part("sphere", V3{0, -0.72, 2.5} * s, V3{0.5, 0.45, 0.5} * s, kDarkMetal)
        .tube(V3{0, -0.75, 3.05} * s, 0.12 * s, 1.0 * s, kDarkMetal);
    if (k.warship) {
        m.part("box", V3{0.75, 0.9, -0.5} * s, V3{0.55, 0.55, 2.2} * s, k.trim)
            .part("box", V3{-0.75, 0.9, -0.5} * s, V3{0.55, 0.55, 2.2} * s, k.trim)
            .part("sphere", V3{0, -0.8, 0.6} * s, V3{0.5, 0.45, 0.5} * s, kDarkMetal);
    }
    return m;
}

// The origin is the hub, so the model can spin about its own upright axis wherever the template
// hangs it.
Model heli_rotor(double s, int blades) {
    Model m;
    m.part("cylinder", {0, 0, 0}, V3{0.45, 0.25, 0.45} * s, kDarkMetal);
    // One box spans the whole disc and so makes two blades, which is why only half the count is
    // built and the angles cover 180 degrees. Four blades give boxes at 0 and 90, six give 0, 60
    // and 120. The count has to be even: 5 / 2 is 2 in whole numbers and would give four blades.
    for (int i = 0; i < blades / 2; ++i) {
        m.part("box", {0, 0.08 * s, 0}, V3{11.5, 0.05, 0.38} * s, kDarkMetal, {0, 180.0 * i / (blades / 2) + 0, 0});
    }
    return m;
}

// Its axis is the sideways one: the blades turn in the upright plane along the tail.
Model heli_tail_rotor(double s) {
    // Only one mesh of this is written, at size 1; the warship reuses it through the object's
    // scale in helicopter().
    Model m;
    m.part("cylinder", {0, 0, 0}, V3{0.2, 0.16, 0.2} * s, kDarkMetal, {0, 0, 90})
        .part("box", {0.06 * s, 0, 0}, V3{0.04, 1.9, 0.2} * s, kDarkMetal)
        .part("box", {0.06 * s, 0, 0}, V3{0.04, 0.2, 1.9} * s, kDarkMetal);
    return m;
}

// Burnt out: the canopy gone dark, the tail broken and the blades bent stubs.
Model heli_wreck(const HeliLook& k) {
    // Takes the same look as the intact body and the same scale, so the wreck fills roughly the
    // same space when it replaces it. The rotors are part of this mesh because the wreck has no
    // rotor objects of its own.
    const double s = k.s;
    Model m;
    m.part("box", V3{0, -0.1, 0.2} * s, V3{1.35, 1.2, 4.2} * s, kCharred, {0, 0, 8})
        .part("sphere", V3{0, -0.15, 2.2} * s, V3{1.3, 1.1, 1.7} * s, kSoot)
        .part("box", V3{0, 0.75, -0.4} * s, V3{1.0, 0.45, 1.9} * s, kSoot, {0, 0, 8})
        .tube(V3{0.3, 0.0, -2.9} * s, 0.55 * s, 2.6 * s, kCharred)
        .part("box", V3{0.9, -0.55, -4.9} * s, V3{0.5, 0.5, 1.6} * s, kSoot, {20, 35, 70})
        .part("box", V3{0.2, 0.2, 0.1} * s, V3{3.2, 0.08, 0.35} * s, kRust, {0, 25, -12})
        .part("box", V3{-0.3, 0.2, 0.4} * s, V3{0.35, 0.08, 2.8} * s, kRust, {15, -10, 0})
        .part("box", V3{0, -0.75, 0.2} * s, V3{k.warship ? 4.2 : 3.2, 0.1, 0.75} * s, kSoot, {0, 0, 8});
    for (double x : {-0.8, 0.8}) m.part("box", V3{x, -1.05, 0.2} * s, V3{0.1, 0.1, 3.3} * s, kSoot);
    return m;
}

// The origin lies at ground level under the middle of the hull. The deck plate tops out at 1.5 +
// 0.04 = 1.54, and ground_vehicle() sets the turret ring at 1.55 to rest on it, so a change of
// deck height must be carried over there.
Model tank_hull(const J& paint) {
    Model m;
    m.part("box", {0, 1.05, -0.1}, {2.3, 0.85, 6.0}, paint)
        .part("box", {0, 0.95, 3.05}, {2.3, 0.5, 0.9}, paint, {-35, 0, 0})
        .part("box", {0, 1.5, 0}, {3.5, 0.08, 6.6}, paint)
        .part("box", {0, 1.3, -3.05}, {2.1, 0.45, 0.3}, kDarkMetal)
        .part("box", {0.6, 1.52, -2.2}, {0.8, 0.05, 1.1}, kDarkMetal)
        .part("box", {-0.6, 1.52, -2.2}, {0.8, 0.05, 1.1}, kDarkMetal);
    for (double x : {-1.45, 1.45}) {
        m.part("box", {x, 0.62, 0}, {0.68, 1.0, 6.4}, kTrack);
        m.part("cylinder", {x, 0.75, 3.05}, {0.8, 0.66, 0.8}, kTrack, {0, 0, 90});
        m.part("cylinder", {x, 0.75, -3.05}, {0.8, 0.66, 0.8}, kTrack, {0, 0, 90});
        for (int i = 0; i < 6; ++i) {
            // Six wheels run from -2.45 to -2.45 + 5 * 0.98 = 2.45, even about the middle. The
            // factor 1.04 shifts them outward from 1.45 to 1.508, so that their faces show beyond
            // the track block instead of being buried in it.
            m.part("cylinder", {x * 1.04, 0.5, -2.45 + i * 0.98}, {0.78, 0.62, 0.78}, kWheel, {0, 0, 90});
        }
    }
    return m;
}

// Its origin is the turret ring; the barrel runs along -Z.
Model tank_turret(const J& paint) {
    // The last barrel piece ends at -5.85 - 0.45 / 2, about -6.08. The muzzle point in
    // ground_vehicle() is at -6.2 on the same height of 0.42, just clear of the metal, and must
    // follow if the barrel changes length.
    Model m;
    m.part("box", {0, 0.38, 0.35}, {2.4, 0.75, 3.1}, paint)
        .part("box", {0, 0.36, -1.25}, {1.9, 0.62, 0.6}, paint, {12, 0, 0})
        .part("box", {0, 0.42, -1.6}, {0.75, 0.55, 0.5}, kDarkMetal)
        .tube({0, 0.42, -3.7}, 0.22, 4.2, paint)
        .tube({0, 0.42, -2.6}, 0.34, 1.0, paint)
        .tube({0, 0.42, -5.85}, 0.32, 0.45, kDarkMetal)
        .part("cylinder", {0.55, 0.82, 0.6}, {0.75, 0.12, 0.75}, kDarkMetal)
        .part("box", {-0.6, 0.85, 0.4}, {0.5, 0.18, 0.5}, kDarkMetal)
        .tube({-0.6, 0.98, -0.05}, 0.06, 0.9, kDarkMetal)
        .part("box", {0, 0.45, 2.05}, {2.2, 0.55, 0.35}, kDarkMetal);
    return m;
}

// Hull and turret are one mesh here, since nothing turns any more. It takes no paint, so the burnt
// colours stay the same whatever the tank's look.
Model tank_wreck() {
    Model m;
    m.part("box", {0, 1.0, -0.1}, {2.3, 0.85, 6.0}, kCharred)
        .part("box", {0, 0.9, 3.05}, {2.3, 0.5, 0.9}, kSoot, {-35, 0, 0})
        .part("box", {0.1, 1.45, 0}, {3.4, 0.08, 6.4}, kSoot, {0, 0, -3})
        // The turret knocked askew, the barrel drooping.
        .part("box", {0.3, 1.95, 0.1}, {2.4, 0.75, 3.1}, kCharred, {0, 28, -6})
        .part("box", {-1.35, 1.7, -2.9}, {0.22, 0.22, 4.0}, kRust, {8, 28, 0});
    for (double x : {-1.45, 1.45}) {
        m.part("box", {x, 0.55, 0}, {0.68, 0.9, 6.4}, kSoot);
        for (int i = 0; i < 6; ++i) {
            m.part("cylinder", {x * 1.04, 0.45, -2.45 + i * 0.98}, {0.78, 0.62, 0.78}, kSoot, {0, 0, 90});
        }
    }
    // A length of thrown track beside the hull; at 0.05 high and 0.1 thick its underside lies
    // exactly on the ground.
    m.part("box", {1.9, 0.05, 1.2}, {0.7, 0.1, 2.4}, kTrack, {0, 20, 0});
    return m;
}

// Eight wheels, a sloped nose, the troop bay behind with its rear ramp, and the seats seen through
// the open roof hatches.
Model deployer_hull(const J& paint) {
    Model m;
    m.part("box", {0, 1.55, -0.2}, {2.7, 1.5, 6.2}, paint)
        .part("box", {0, 1.35, 3.15}, {2.7, 1.1, 1.0}, paint, {-40, 0, 0})
        .part("box", {0, 1.5, -3.35}, {2.4, 1.3, 0.12}, kDarkMetal, {-8, 0, 0})
        .part("box", {0.7, 2.32, 2.0}, {0.8, 0.08, 0.8}, kDarkMetal)
        .part("box", {0, 2.31, -1.6}, {1.6, 0.06, 2.2}, kDarkMetal)
        .part("box", {1.36, 1.9, 1.9}, {0.05, 0.3, 0.7}, kGlass)
        .part("box", {-1.36, 1.9, 1.9}, {0.05, 0.3, 0.7}, kGlass);
    // The troops, seated in two rows under the roof hatch.
    for (double x : {-0.55, 0.55}) {
        // The hull's top is at 1.55 + 0.75 = 2.3 and the heads are centred at that height, so
        // about half of each head shows above the roof while the bodies stay mostly inside.
        for (double z : {-0.9, -1.8, -2.6}) {
            m.part("capsule", {x, 1.95, z}, {0.45, 0.4, 0.45}, color(0.36, 0.38, 0.26));
            m.part("sphere", {x, 2.3, z}, {0.26, 0.26, 0.26}, color(0.3, 0.32, 0.22));
        }
    }
    for (double x : {-1.42, 1.42}) {
        for (double z : {2.3, 0.9, -0.9, -2.3}) {
            // A tyre and then a smaller hub at the same place. The hub is slightly thicker and
            // pushed outward by the factor 1.04, or the tyre would cover it.
            m.part("cylinder", {x, 0.6, z}, {1.15, 0.45, 1.15}, kTrack, {0, 0, 90});
            m.part("cylinder", {x * 1.04, 0.6, z}, {0.5, 0.46, 0.5}, kWheel, {0, 0, 90});
        }
    }
    return m;
}

// A small gun turret on the roof: the gun along -Z, as the tank's.
Model deployer_turret(const J& paint) {
    // The gun's end piece stops at -2.4 - 0.125 = -2.525, and the deployer's muzzle in
    // ground_vehicle() sits just past it at -2.6.
    Model m;
    m.part("cylinder", {0, 0.2, 0}, {1.3, 0.4, 1.3}, paint)
        .part("box", {0, 0.45, 0.1}, {1.0, 0.4, 1.1}, paint)
        .tube({0, 0.42, -1.35}, 0.14, 2.0, kDarkMetal)
        .tube({0, 0.42, -2.4}, 0.2, 0.25, kDarkMetal);
    return m;
}

// The rear ramp lies dropped behind the hull and the turret is tipped over on the roof, all in one
// mesh as with the tank's wreck.
Model deployer_wreck() {
    Model m;
    m.part("box", {0, 1.4, -0.2}, {2.7, 1.4, 6.2}, kCharred, {0, 0, 4})
        .part("box", {0, 1.25, 3.1}, {2.7, 1.0, 1.0}, kSoot, {-40, 0, 4})
        .part("box", {0, 0.5, -3.9}, {2.4, 0.12, 1.3}, kSoot, {-70, 0, 0})
        .part("cylinder", {0.6, 2.25, 0.6}, {1.2, 0.35, 1.2}, kSoot, {0, 0, 25});
    for (double x : {-1.42, 1.42}) {
        for (double z : {2.3, 0.9, -0.9, -2.3}) {
            m.part("cylinder", {x, x > 0 ? 0.5 : 0.55, z}, {1.1, 0.4, 1.1}, kSoot, {0, 0, 90});
        }
    }
    return m;
}

// The nose points along +Z, the opposite of the turret's barrel; tank_shell() puts its trail at
// the -Z end to match.
Model shell() {
    Model m;
    m.tube({0, 0, -0.05}, 0.16, 0.45, color(0.5, 0.42, 0.2)).part("cone", {0, 0, 0.26}, {0.16, 0.2, 0.16},
                                                                  color(0.35, 0.3, 0.18), {90, 0, 0});
    return m;
}

// ---- Effects -----------------------------------------------------------------

J renderer(const char* mesh) {
    // All the machines share one material; their colours are given part by part when the models
    // are built, so repainting one means changing its mesh and not this.
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = "builtin/default";
    return r;
}

// A single burst for one shot: the emission rate is zero, so every particle comes from the burst
// at time 0. It does not play by itself and has to be started for each shot. Local space keeps the
// sparks at the muzzle while the machine moves.
J flash(double size, int count) {
    J f = J::object();
    f["duration"] = num(0.08);
    f["looping"] = false;
    f["play_on_awake"] = false;
    f["start_lifetime"] = vec2(0.05, 0.09);
    f["start_speed"] = vec2(1, 3);
    f["start_size"] = vec2(size * 0.6, size);
    f["start_color"] = color(1, 0.85, 0.45);
    f["end_color"] = color(1, 0.4, 0.1, 0);
    f["end_size"] = num(1.8);
    f["emission_rate"] = 0;
    f["bursts"] = J::array({{{"time", 0}, {"count", count}}});
    f["shape_angle"] = 14;
    f["simulation_space"] = "Local";
    f["max_particles"] = 32;
    return f;
}

// What rises from a wreck: flames for `seconds`, then only smoke, which also thins out.
Obj burning(const V3& at, double size, double seconds) {
    // The flames start as soon as the object becomes active. Under an inactive wreck that means
    // they wait until the wreck is switched on, so no separate start is needed.
    J fire = J::object();
    fire["duration"] = num(seconds);
    fire["looping"] = false;
    fire["play_on_awake"] = true;
    fire["start_lifetime"] = vec2(0.4, 0.9);
    fire["start_speed"] = vec2(1.0, 2.6);
    fire["start_size"] = vec2(size * 0.5, size);
    fire["start_color"] = color(1, 0.62, 0.2, 0.95);
    fire["end_color"] = color(0.7, 0.15, 0.02, 0);
    fire["end_size"] = num(0.4);
    fire["gravity"] = num(-0.3);
    fire["emission_rate"] = 40;
    fire["shape_angle"] = 20;
    fire["shape_radius"] = num(size * 0.6);
    fire["max_particles"] = 96;
    // This local name hides the smoke() function from soldiers.h for the rest of the method. The
    // smoke emits for twice as long as the flames: 25 seconds of fire on a helicopter go with 50
    // of smoke.
    J smoke = J::object();
    smoke["duration"] = num(seconds * 2);
    smoke["looping"] = false;
    smoke["play_on_awake"] = true;
    smoke["start_lifetime"] = vec2(2.5, 4.5);
    smoke["start_speed"] = vec2(1.2, 2.5);
    smoke["start_size"] = vec2(size, size * 1.8);
    smoke["start_color"] = color(0.12, 0.11, 0.1, 0.7);
    smoke["end_color"] = color(0.3, 0.3, 0.3, 0);
    smoke["end_size"] = 4;
    smoke["gravity"] = num(-0.05);
    smoke["drag"] = num(0.4);
    smoke["emission_rate"] = 10;
    smoke["shape_angle"] = 12;
    smoke["shape_radius"] = num(size * 0.5);
    // Leaves room to spare: 10 puffs a second living at most 4.5 seconds make about 45 at once. A
    // higher rate or longer life needs a higher cap, or emission stalls.
    smoke["max_particles"] = 96;
    smoke["blend"] = "Alpha";
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.55, 0.2);
    light["intensity"] = num(1.8);
    light["range"] = 10;
    J flicker = J::object();
    // The range lies around the light's own intensity of 1.8, so the flicker both dims and
    // brightens it.
    flicker["minFlickerIntensity"] = num(1.0);
    flicker["maxFlickerIntensity"] = num(2.4);
    Obj b("Burning");
    // The turn of -90 degrees about X points the emitter's +Z straight up. The children turn with
    // it, so the glow's offset of 1 along Z is a height above the fire.
    b.pos(at).rot({-90, 0, 0}).comp("ParticleSystem", fire);
    b.child(Obj("Smoke").comp("ParticleSystem", smoke));
    b.child(Obj("Glow").pos({0, 0, 1}).comp("Light", light).comp("Lightflicker", flicker));
    return b;
}

// Grey-black smoke streaming from a hit hull, looping once started.
Obj damage_smoke(const V3& at, double size) {
    J smoke = J::object();
    smoke["duration"] = 1;
    smoke["looping"] = true;
    // Silent until Hull_Smoke starts it, which finds it by the name "Damage_Smoke" in the paths
    // the templates give.
    smoke["play_on_awake"] = false;
    smoke["start_lifetime"] = vec2(1.5, 3);
    smoke["start_speed"] = vec2(1, 2.2);
    smoke["start_size"] = vec2(size * 0.6, size);
    smoke["start_color"] = color(0.2, 0.19, 0.18, 0.6);
    smoke["end_color"] = color(0.35, 0.35, 0.35, 0);
    smoke["end_size"] = 3;
    smoke["gravity"] = num(-0.04);
    smoke["drag"] = num(0.5);
    smoke["emission_rate"] = 8;
    smoke["shape_angle"] = 15;
    // Puffs stay where they were released, so a moving machine draws a trail behind it; in local
    // space the cloud would travel along with the hull.
    smoke["simulation_space"] = "World";
    smoke["max_particles"] = 48;
    smoke["blend"] = "Alpha";
    return Obj("Damage_Smoke").pos(at).rot({-90, 0, 0}).comp("ParticleSystem", smoke);
}

// The centre is relative to the object that carries the collider. The result blocks by default;
// alert_area() turns it into a trigger afterwards.
J box(const V3& center, const V3& size) {
    J b = J::object();
    b["center"] = vec(center);
    b["size"] = vec(size);
    return b;
}

J loop_source(const char* clip, double volume, double max_distance) {
    J s = J::object();
    s["clip"] = clip;
    s["loop"] = true;
    s["volume"] = num(volume);
    s["spatial"] = "3D";
    s["min_distance"] = 10;
    s["max_distance"] = num(max_distance);
    // The controller starts it, when "Sound" is on.
    s["play_on_enable"] = false;
    return s;
}

// The HUD's mark that follows a machine on and off screen.
J marker(double size) {
    J m = J::object();
    m["m_targetIconOnScreen"] = "builtin/ring";
    m["m_targetIconOffScreen"] = "builtin/circle";
    m["m_edgeBuffer"] = 40;
    m["m_iconColor"] = color(0.95, 0.25, 0.2, 0.9);
    m["m_iconSize"] = vec2(size, size);
    return m;
}

// ---- Templates ---------------------------------------------------------------

J helicopter(const HeliLook& k) {
    // Body, wreck and guns hang side by side under the root, so that hiding the body at
    // destruction leaves the wreck visible. The colliders differ too: the root's covers the intact
    // machine, the wreck's its own shorter hull.
    const double s = k.s;
    Obj body("Body");
    body.layer("Enemy").comp("MeshRenderer", renderer(k.warship ? vmesh::kWarshipBody : vmesh::kHeliBody));
    body.child(Obj("Rotor").layer("Enemy").pos(V3{0, 1.5, 0.2} * s)
                   .comp("MeshRenderer", renderer(k.warship ? vmesh::kWarshipRotor : vmesh::kHeliRotor)));
    // The tail rotor's mesh exists only at size 1, so the object is scaled here; the main rotors
    // have a mesh for each size and need no scale.
    body.child(Obj("Tail_Rotor").layer("Enemy").pos(V3{0.2, 1.0, -5.45} * s)
                   .comp("MeshRenderer", renderer(vmesh::kHeliTailRotor))
                   .scale({s, s, s}));
    body.child(damage_smoke(V3{0, 1.0, -1.2} * s, 0.9 * s));

    Obj wreck("Wreck");
    wreck.layer("Enemy").inactive();
    wreck.comp("MeshRenderer", renderer(k.warship ? vmesh::kWarshipWreck : vmesh::kHeliWreck))
        .comp("BoxCollider", box(V3{0, -0.3, -0.6} * s, V3{3.2, 1.8, 7.5} * s));
    wreck.child(burning(V3{0, 0.8, -0.4} * s, 1.1 * s, 25));

    J fields = J::object();
    // These paths start at the template's root and must match the object names below it exactly.
    // The root is "Heli" for both variants, which lets them share the same strings.
    fields["P_Up"] = "Heli/Body/Rotor";
    fields["P_Back"] = "Heli/Body/Tail_Rotor";
    fields["Body"] = "Heli/Body";
    fields["Destroyed_Body"] = "Heli/Wreck";
    fields["Gun_P1"] = "Heli/Gun_1";
    fields["Gun_P2"] = "Heli/Gun_2";
    fields["Sound"] = "sounds/rifle_shot.wav";
    Obj root("Heli");
    root.tag("Enemy").layer("Enemy");
    root.comp("BoxCollider", box(V3{0, 0, -0.8} * s, V3{k.warship ? 4.6 : 3.6, 2.6, 9.6} * s))
        .comp("AudioSource", loop_source("sounds/helicopter_rotor.wav", 1, 220))
        .comp("Enemy_Helicopter_Controller", fields)
        .comp("Enemy_Indicator", marker(k.warship ? 46 : 38))
        .comp("Hull_Smoke", {{"Smoke", "Heli/Body/Damage_Smoke"}, {"Below", 1400}});
    // The parts are moved into the root, so body and wreck must be complete by now and must not be
    // touched afterwards.
    root.child(std::move(body));
    root.child(std::move(wreck));
    // The two flashes, alternately: the chin gun's twin muzzles, or the warship's wing guns.
    const V3 guns[2] = {k.warship ? V3{-1.9, -0.42, 0.8} : V3{-0.1, -0.75, 3.6},
                        k.warship ? V3{1.9, -0.42, 0.8} : V3{0.1, -0.75, 3.6}};
    // Numbered from 1 to match the Gun_1 and Gun_2 paths above. The positions are scaled here with
    // the model: the warship's flashes land at 1.9 * 1.5 = 2.85 to each side, in front of the
    // pods, and the smaller machine's at 3.6, just past the chin barrel's end at 3.55.
    for (int i = 0; i < 2; ++i) {
        root.child(Obj("Gun_" + std::to_string(i + 1)).pos(guns[i] * s).comp("ParticleSystem", flash(0.5 * s, 5)));
    }
    root.child(Obj("Marker").pos(V3{0, 2.2, 0} * s));
    return J{{"root", std::move(root).json()}};
}

struct GroundLook {
    const char* name;
    // Chooses between the two machines throughout ground_vehicle(); the object names stay the same
    // for both.
    bool deployer;
    J paint;
};

J ground_vehicle(const GroundLook& k) {
    // The ring is measured from the hull's origin and the muzzle from the ring, since the turret
    // is a child of the body and the muzzle a child of the turret.
    const V3 ring = k.deployer ? V3{0, 2.3, 0.9} : V3{0, 1.55, -0.3};
    const V3 muzzle = k.deployer ? V3{0, 0.42, -2.6} : V3{0, 0.42, -6.2};
    Obj flash_point("Muzzle");
    // The barrel runs along the turret's -Z while an emitter throws along its own +Z, so the half
    // turn makes flash and smoke leave forwards out of the barrel.
    flash_point.pos(muzzle).yaw(180).comp("ParticleSystem", flash(k.deployer ? 0.7 : 1.4, 8));
    flash_point.child(Obj("Smoke").comp("ParticleSystem", smoke(k.deployer ? 0.6 : 1.2, 1.6, 8, 0.5)));
    Obj turret("Turret");
    turret.layer("Enemy").pos(ring).comp("MeshRenderer", renderer(k.deployer ? vmesh::kDeployerTurret
                                                                             : vmesh::kTankTurret));
    // Built from the inside out: the muzzle goes into the turret before the turret is moved into
    // the body, because an object that has been moved away can take no more children.
    turret.child(std::move(flash_point));
    Obj body("Body");
    body.layer("Enemy").comp("MeshRenderer", renderer(k.deployer ? vmesh::kDeployerHull : vmesh::kTankHull));
    body.child(std::move(turret));
    body.child(damage_smoke({0, k.deployer ? 2.4 : 1.6, -2.4}, 0.8));

    // Shared by the root's collider and the wreck's, so the vehicle blocks the same space after it
    // is destroyed as before.
    const V3 hull_center = k.deployer ? V3{0, 1.4, 0} : V3{0, 1.1, 0};
    const V3 hull_size = k.deployer ? V3{3.2, 2.6, 7.2} : V3{3.6, 2.2, 7.0};
    Obj wreck("Wreck");
    wreck.layer("Enemy").inactive();
    wreck.comp("MeshRenderer", renderer(k.deployer ? vmesh::kDeployerWreck : vmesh::kTankWreck))
        .comp("BoxCollider", box(hull_center, hull_size));
    wreck.child(burning({0, k.deployer ? 2.3 : 2.0, 0.3}, 1.2, 30));

    J agent = J::object();
    agent["speed"] = num(k.deployer ? 5 : 3.5);
    agent["acceleration"] = 4;
    agent["angular_speed"] = 60;
    J fields = J::object();
    fields["Enemy_Vehicle"] = k.deployer ? "Deployer_Vehicle" : "Tank";
    // Both kinds use a root called "Tank", so one set of paths serves the tank and the deployer
    // alike.
    fields["Turret"] = "Tank/Body/Turret";
    fields["Enemy_Bullet"] = kTankShell;
    fields["BulletPos"] = "Tank/Body/Turret/Muzzle";
    fields["Body"] = "Tank/Body";
    fields["Destroyed_Body"] = "Tank/Wreck";
    // The same object as BulletPos, so the flash appears where the shell leaves.
    fields["shootEffect"] = "Tank/Body/Turret/Muzzle";
    fields["Explosion"] = "Tank/Explosion";
    fields["Tank_Fire"] = "sounds/tank_fire.wav";
    fields["Tank_Reload"] = "sounds/tank_reload.wav";

    Obj root("Tank");
    root.tag("Enemy").layer("Enemy");
    root.comp("NavAgent", agent)
        .comp("BoxCollider", box(hull_center, hull_size))
        .comp("AudioSource", loop_source("sounds/tank_engine.wav", 0.9, 160))
        .comp("Enemy_vehicleController", fields)
        .comp("Enemy_Indicator", marker(40))
        .comp("Hull_Smoke", {{"Smoke", "Tank/Body/Damage_Smoke"}, {"Below", 800}});
    root.child(std::move(body));
    root.child(std::move(wreck));
    // The blast goes off where the hull stood when the vehicle is destroyed.
    J blast = J::object();
    blast["template"] = kBlast;
    blast["name"] = "Explosion";
    // Kept inactive so that the blast does not go off when the level loads. It hangs on the root
    // and not on the body, so hiding the body does not hide it, and its name has to match the
    // "Tank/Explosion" path above.
    blast["active"] = false;
    blast["transform"] = {{"position", vec({0, 1.4, 0})}};
    root.child_json(blast);
    root.child(Obj("Marker").pos({0, k.deployer ? 3.3 : 3.0, 0}));
    return J{{"root", std::move(root).json()}};
}

// The tank's shell: the rocket's behaviour (it bursts into the blast on contact) without its
// thrust, flying on the push the tank gives it (2500 over one 0.02 s step: about 33 units a second).
J tank_shell() {
    Obj s("Tank_Shell");
    s.layer("Projectile");
    J collider = J::object();
    collider["radius"] = num(0.12);
    collider["height"] = num(0.6);
    collider["direction"] = "Z";
    J body = J::object();
    // The mass sets the speed: a push of 2500 over 0.02 s is 50, and 50 / 1.5 is about 33 units a
    // second. A mass of 3 would halve that. With gravity off the shell flies straight along the
    // push.
    body["mass"] = num(1.5);
    body["use_gravity"] = false;
    J fields = J::object();
    fields["explosion"] = kBlast;
    fields["waitTime"] = 6;
    s.comp("CapsuleCollider", collider).comp("RigidBody", body).comp("rocket", fields);
    s.child(Obj("Model").layer("Projectile").comp("MeshRenderer", renderer(vmesh::kShell)));
    // Reuses the puff from soldiers.h for its look only. The settings below turn the single burst
    // into a steady stream: no bursts, looping, started at once. At 50 a second living about 0.9
    // s, some 45 puffs exist together, under the cap of 64.
    J trail = smoke(0.3, 0.9, 0, 0.35);
    trail["looping"] = true;
    trail["play_on_awake"] = true;
    trail["duration"] = 1;
    trail["emission_rate"] = 50;
    trail["bursts"] = J::array();
    trail["max_particles"] = 64;
    J glow = J::object();
    glow["type"] = "Point";
    glow["color"] = color(1, 0.7, 0.35);
    glow["intensity"] = num(1.2);
    glow["range"] = 4;
    // Set just behind the shell's tail at -0.275 and turned round, so the smoke streams backwards.
    s.child(Obj("Trail").pos({0, 0, -0.3}).yaw(180).comp("ParticleSystem", trail));
    s.child(Obj("Glow").comp("Light", glow));
    return J{{"root", std::move(s).json()}};
}

const HeliLook kAttackLook{1, color(0.33, 0.37, 0.28), color(0.27, 0.3, 0.23), false};
const HeliLook kWarshipLook{1.5, color(0.3, 0.32, 0.35), color(0.22, 0.23, 0.26), true};
const GroundLook kTankLook{"tank", false, color(0.4, 0.42, 0.3)};
const GroundLook kDeployerLook{"deployer", true, color(0.45, 0.42, 0.32)};

// Only the heading can be set; pitch and roll are zero, so a machine is placed level.
J transform(const V3& at, double yaw) {
    return {{"position", vec(at)}, {"rotation", vec({0, yaw, 0})}};
}

// The path form for objects that share a name: the first carries no number, so index 0 gives
// "Heli" and index 2 gives "Heli[2]".
std::string nth(const std::string& name, int index) {
    return index ? name + "[" + std::to_string(index) + "]" : name;
}

}  // namespace

// The meshes' looks must be the ones the templates are built with, since both take their size and
// paint from the same constants. The warship's rotor is built at 1.5 with six blades, the attack
// helicopter's at 1 with four; the tail rotor is written once for both.
void add_vehicles(Files& files) {
    files.add(vmesh::kHeliBody, heli_body(kAttackLook).json());
    files.add(vmesh::kHeliRotor, heli_rotor(1, 4).json());
    files.add(vmesh::kHeliTailRotor, heli_tail_rotor(1).json());
    files.add(vmesh::kHeliWreck, heli_wreck(kAttackLook).json());
    files.add(vmesh::kWarshipBody, heli_body(kWarshipLook).json());
    files.add(vmesh::kWarshipRotor, heli_rotor(kWarshipLook.s, 6).json());
    files.add(vmesh::kWarshipWreck, heli_wreck(kWarshipLook).json());
    files.add(vmesh::kTankHull, tank_hull(kTankLook.paint).json());
    files.add(vmesh::kTankTurret, tank_turret(kTankLook.paint).json());
    files.add(vmesh::kTankWreck, tank_wreck().json());
    files.add(vmesh::kDeployerHull, deployer_hull(kDeployerLook.paint).json());
    files.add(vmesh::kDeployerTurret, deployer_turret(kDeployerLook.paint).json());
    files.add(vmesh::kDeployerWreck, deployer_wreck().json());
    files.add(vmesh::kShell, shell().json());
    files.add(kHelicopter, helicopter(kAttackLook));
    files.add(kWarship, helicopter(kWarshipLook));
    files.add(kTank, ground_vehicle(kTankLook));
    files.add(kDeployer, ground_vehicle(kDeployerLook));
    files.add(kTankShell, tank_shell());
}

// The helipad's middle is (40, 36); the yard's trucks stand at z 16 and its jeeps at z 27, with the
// fuel tank at x 26; the barracks end at x -34 and the first bunker starts at x -15.5.
std::vector<V3> helipad_circuit() {
    // The middle number is the flying height. The fourth point is not part of the repeated chain:
    // place_helicopter() takes it out as the destination.
    return {{30, 14, 30}, {44, 16, 42}, {50, 14, 28}, {34, 14, 22}};
}

std::vector<V3> warship_circuit() {
    return {{24, 18, 30}, {40, 20, 50}, {58, 18, 34}, {40, 18, 18}};
}

// Keeps to z 22.5, between the trucks at 16 and the jeeps at 27, and turns at x 18, 8 short of the
// fuel tank.
std::vector<V3> yard_patrol() {
    return {{18, 0, 22.5}, {2, 0, 22.5}};
}

std::vector<V3> deployer_route() {
    return {{-22, 0, 34}, {-18, 0, 22}, {-10, 0, 13}};
}

std::string place_helicopter(Obj& level, const std::string& level_path, int index, const HeliPlacement& p) {
    // Checked before anything is added, so a refused placement leaves the level as it was. It also
    // protects the size() - 1 below, which would wrap round to a huge number for an empty circuit.
    if (p.circuit.empty()) throw std::invalid_argument("place_helicopter: a helicopter needs a circuit");
    const std::string prefix = "Heli_" + std::to_string(index) + "_Point_";
    J points = J::array();
    for (size_t i = 0; i < p.circuit.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        level.child(Obj(name).pos(p.circuit[i]));
        // The last point gets an object but stays out of the chain. With index 1 and four points,
        // Heli_1_Point_0 to Heli_1_Point_2 become Movement_Points and Heli_1_Point_3 the
        // Destination; a circuit of one point leaves the chain empty.
        if (i + 1 < p.circuit.size()) points.push_back(level_path + "/" + name);
    }
    J fields = J::object();
    fields["Movement_Points"] = points;
    fields["Destination"] = level_path + "/" + prefix + std::to_string(p.circuit.size() - 1);
    J o = J::object();
    o["template"] = p.warship ? kWarship : kHelicopter;
    o["name"] = "Heli";
    o["transform"] = transform(p.at, p.yaw);
    // Names only the route fields of the controller; the body, gun and sound fields are set in the
    // template.
    o["components"] = J::array({{{"type", "Enemy_Helicopter_Controller"}, {"fields", fields}}});
    level.child_json(std::move(o));
    // The path is worked out from `index` alone and not looked up, so a wrong index returns the
    // path of another helicopter, or of none.
    return level_path + "/" + nth("Heli", index);
}

// Tanks and deployers are both named "Tank", so they share one run of indices: a deployer placed
// after two tanks has index 2, points named Tank_2_Patrol_0 and onward, and the path ending in
// "Tank[2]".
std::string place_vehicle(Obj& level, const std::string& level_path, int index, const VehiclePlacement& p) {
    const std::string prefix = "Tank_" + std::to_string(index) + "_";
    J points = J::array();
    for (size_t i = 0; i < p.patrol.size(); ++i) {
        const std::string name = prefix + "Patrol_" + std::to_string(i);
        level.child(Obj(name).pos(p.patrol[i]));
        points.push_back(level_path + "/" + name);
    }
    J fields = J::object();
    // An empty patrol is allowed, unlike an empty circuit: both flags are then false and the list
    // of points is empty.
    fields["Active"] = !p.patrol.empty();
    fields["Mover"] = !p.patrol.empty();
    fields["Move_Points"] = points;
    // Without a firing position no Destination is written at all, so the value in
    // p.firing_position is ignored.
    if (p.has_firing_position) {
        const std::string name = prefix + "Firing_Position";
        level.child(Obj(name).pos(p.firing_position));
        fields["Destination"] = level_path + "/" + name;
    }
    J o = J::object();
    o["template"] = p.deployer ? kDeployer : kTank;
    o["name"] = "Tank";
    o["transform"] = transform(p.at, p.yaw);
    o["components"] = J::array({{{"type", "Enemy_vehicleController"}, {"fields", fields}}});
    level.child_json(std::move(o));
    return level_path + "/" + nth("Tank", index);
}

Obj alert_area(const std::string& name, const V3& center, const V3& size, const std::vector<std::string>& targets) {
    // The box is centred on zero because the object itself stands at `center`; giving the centre
    // here too would shift the area twice. As a trigger it reports who enters without blocking the
    // way.
    J trigger = box({0, 0, 0}, size);
    trigger["is_trigger"] = true;
    J fields = J::object();
    // Expects full scene paths, the form place_vehicle() returns.
    fields["Targets"] = targets;
    Obj a(name);
    a.pos(center).comp("BoxCollider", trigger).comp("Alert_Area", fields);
    return a;
}

}  // namespace levelgen
