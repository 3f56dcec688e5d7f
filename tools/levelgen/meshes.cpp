/*
 * Describes the game's models as lists of coloured primitives and writes each one as a JSON mesh
 * file. Model is the builder: part appends a primitive and returns the model, so calls chain, and
 * json wraps the collected list. Weapon and soldier models are reached through two tables from
 * name to maker function. These tables drive both the files that add_models writes and the paths
 * that weapon_mesh and soldier_mesh hand out, so the two cannot drift apart. Props are written one
 * by one under fixed paths.
 */
#include "tools/levelgen/meshes.h"

#include "tools/levelgen/gun_models.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace levelgen {

// Appends one primitive. Position is its centre and scale its full size in the model's own space:
// the drum, 0.9 high and centred at 0.45, stands on y = 0. Rotation is in degrees.
Model& Model::part(const std::string& primitive, const V3& position, const V3& scale, const J& colour,
                   const V3& rotation) {
    J p = J::object();
    p["primitive"] = primitive;
    p["position"] = vec(position);
    // A part that is not turned gets no rotation field at all.
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) p["rotation"] = vec(rotation);
    p["scale"] = vec(scale);
    p["color"] = colour;
    parts_.push_back(std::move(p));
    return *this;
}

Model& Model::block(const V3& position, const V3& size, const J& colour, double bevel, const V3& rotation) {
    part("box", position, size, colour, rotation);
    // Reaches back to the entry part has just appended, so it must follow that call directly. A
    // bevel of zero or less writes no field and leaves a plain box.
    if (bevel > 0) parts_.back()["bevel"] = num(bevel);
    return *this;
}

// A cylinder lying along Z, the direction in which the weapons point. Length goes into the y scale
// because the scale applies to the upright cylinder, before it is turned.
Model& Model::tube(const V3& center, double diameter, double length, const J& colour) {
    // The cylinder stands along +Y; a quarter turn about X lays it along +Z.
    return part("cylinder", center, {diameter, length, diameter}, colour, {90, 0, 0});
}

J Model::json() const {
    J m = J::object();
    m["parts"] = parts_;
    return m;
}

namespace {

// Lit in linear light the colours are squared: darker than these, gun steel reads as a black cut-out.
const J kGunMetal = color(0.3, 0.3, 0.32);
const J kBlack = color(0.2, 0.2, 0.21);
const J kSteel = color(0.45, 0.46, 0.48);
const J kWoodStock = color(0.46, 0.27, 0.13);
const J kTan = color(0.62, 0.53, 0.38);
const J kOlive = color(0.3, 0.34, 0.22);
const J kSkin = color(0.82, 0.64, 0.5);
// Cloth parts are white in the file: the soldier's MeshRenderer tint gives them the uniform's colour.
const J kCloth = color(1, 1, 1);
// A neutral grey close to 0.62 in each channel, so under the uniform's tint it comes out as a
// darker shade of the same cloth.
const J kClothDark = color(0.62, 0.62, 0.6);
const J kStrap = color(0.22, 0.22, 0.2);

// The two limbs mirror each other: offsets of -0.14 and 0.14 with turns of 18 and -18 degrees.
// Change one and the other has to follow. The thin, 0.5 wide box is the string.
Model crossbow() {
    const J limb = color(0.25, 0.22, 0.18);
    Model m;
    m.part("box", {0, 0.01, 0.05}, {0.04, 0.05, 0.5}, kWoodStock)
        .part("box", {0, -0.06, -0.05}, {0.032, 0.1, 0.045}, kBlack, {14, 0, 0})
        .part("box", {0, 0.0, -0.25}, {0.045, 0.09, 0.16}, kWoodStock)
        .part("box", {-0.14, 0.02, 0.3}, {0.28, 0.02, 0.03}, limb, {0, 18, 0})
        .part("box", {0.14, 0.02, 0.3}, {0.28, 0.02, 0.03}, limb, {0, -18, 0})
        .part("box", {0, 0.03, 0.2}, {0.5, 0.004, 0.004}, color(0.85, 0.85, 0.8))
        .part("box", {0, 0.06, 0.05}, {0.02, 0.03, 0.12}, kBlack);
    return m;
}

Model flamer() {
    Model m;
    m.tube({0, 0.02, 0.2}, 0.05, 0.5, kGunMetal)
        .tube({0, 0.02, 0.5}, 0.07, 0.08, kBlack)
        .tube({0, -0.07, 0.05}, 0.11, 0.32, color(0.65, 0.16, 0.1))
        .part("box", {0, -0.07, -0.08}, {0.036, 0.11, 0.048}, kBlack, {14, 0, 0})
        .part("box", {0, 0.075, 0.15}, {0.02, 0.04, 0.24}, kSteel)
        .part("box", {0, 0.0, -0.24}, {0.05, 0.1, 0.22}, kBlack);
    return m;
}

// Only the housing, ammunition box and grip. The barrels are a separate model, so they can turn
// while this stays still.
Model minigun_body() {
    Model m;
    m.part("box", {0, 0.0, -0.05}, {0.13, 0.13, 0.3}, kGunMetal)
        .part("box", {0.1, -0.05, -0.05}, {0.08, 0.14, 0.2}, kOlive)
        .part("box", {0, 0.1, -0.05}, {0.03, 0.06, 0.2}, kBlack)
        .part("box", {0, -0.1, -0.15}, {0.04, 0.1, 0.05}, kBlack, {14, 0, 0});
    return m;
}

Model minigun_barrels() {
    Model m;
    for (int i = 0; i < 6; ++i) {
        // Six barrels, 60 degrees apart on a circle of radius 0.035 about the Z axis: i = 0 lies
        // at x 0.035 and i = 3 opposite at -0.035. Because the ring is centred on the axis,
        // turning the model about Z spins it in place.
        const double a = i * 3.14159265 / 3;
        m.tube({0.035 * std::cos(a), 0.035 * std::sin(a), 0.32}, 0.018, 0.6, kBlack);
    }
    // Two rings hold the bundle. It measures 2 * (0.035 + 0.009) = 0.088 across, so a diameter of
    // 0.1 encloses it.
    m.tube({0, 0, 0.12}, 0.1, 0.03, kSteel).tube({0, 0, 0.5}, 0.1, 0.03, kSteel);
    return m;
}

// The glowing side strips are centred at 0.032 and are 0.004 thick, so they start on the body's
// side at 0.03 and stand out by their full thickness. Placed further in, they would vanish inside
// the body.
Model energy() {
    const J glow = color(0.3, 0.85, 1.0);
    Model m;
    m.part("box", {0, 0.02, 0.05}, {0.06, 0.09, 0.4}, color(0.85, 0.86, 0.88))
        .tube({0, 0.03, 0.33}, 0.05, 0.2, kGunMetal)
        .part("box", {0, 0.03, 0.44}, {0.07, 0.07, 0.02}, glow)
        .part("box", {0.032, 0.02, 0.05}, {0.004, 0.03, 0.3}, glow)
        .part("box", {-0.032, 0.02, 0.05}, {0.004, 0.03, 0.3}, glow)
        .part("box", {0, -0.06, -0.04}, {0.036, 0.11, 0.048}, kBlack, {14, 0, 0})
        .part("box", {0, -0.005, -0.25}, {0.05, 0.1, 0.22}, color(0.85, 0.86, 0.88));
    return m;
}

Model remote_bomb() {
    Model m;
    m.part("box", {0, 0, 0.05}, {0.17, 0.06, 0.24}, kTan)
        .part("box", {0, 0.036, 0.05}, {0.18, 0.012, 0.05}, kStrap)
        .part("box", {0.0, 0.05, 0.1}, {0.07, 0.03, 0.05}, kBlack)
        .part("box", {0.02, 0.07, 0.1}, {0.012, 0.012, 0.012}, color(1, 0.1, 0.05))
        .part("box", {-0.05, 0.04, -0.02}, {0.01, 0.01, 0.14}, color(0.8, 0.1, 0.1), {0, 20, 0})
        .part("box", {0.05, 0.04, -0.02}, {0.01, 0.01, 0.14}, color(0.1, 0.3, 0.8), {0, -20, 0});
    return m;
}

// Stacked along Y: bottle, neck, rag and flame. The bottle ends at 0.08 and the neck begins at
// 0.075, so they overlap slightly and show no gap.
Model fire_bomb() {
    Model m;
    m.part("cylinder", {0, 0.0, 0.05}, {0.08, 0.16, 0.08}, color(0.25, 0.45, 0.2))
        .part("cylinder", {0, 0.11, 0.05}, {0.032, 0.07, 0.032}, color(0.25, 0.45, 0.2))
        .part("sphere", {0, 0.16, 0.05}, {0.05, 0.06, 0.05}, color(0.9, 0.85, 0.75))
        .part("sphere", {0, 0.2, 0.05}, {0.03, 0.05, 0.03}, color(1, 0.55, 0.1));
    return m;
}

// The armory's armour vest: plates over a carrier, sized to sit over a soldier's torso.
Model armour_vest() {
    // The origin is at the bottom of the torso, as in torso, and the carrier is a little larger
    // than the torso's own dark vest: 0.45 by 0.3 against 0.43 by 0.27. Shrinking it would let the
    // soldier's vest show through.
    Model m;
    m.part("box", {0, 0.27, 0}, {0.45, 0.46, 0.3}, kOlive)
        .part("box", {0, 0.3, 0.16}, {0.34, 0.3, 0.03}, color(0.24, 0.27, 0.18))
        .part("box", {0, 0.3, -0.16}, {0.34, 0.3, 0.03}, color(0.24, 0.27, 0.18))
        .part("box", {-0.12, 0.1, 0.17}, {0.09, 0.1, 0.04}, kStrap)
        .part("box", {0.12, 0.1, 0.17}, {0.09, 0.1, 0.04}, kStrap)
        .part("box", {-0.16, 0.5, 0}, {0.08, 0.04, 0.3}, kStrap)
        .part("box", {0.16, 0.5, 0}, {0.08, 0.04, 0.3}, kStrap);
    return m;
}

// A medical kit: a white case with a red cross on both faces.
Model medical_kit() {
    Model m;
    m.part("box", {0, 0, 0}, {0.16, 0.11, 0.07}, color(0.92, 0.92, 0.9))
        .part("box", {0, 0.065, 0}, {0.06, 0.02, 0.03}, kStrap);
    // Once for each face. The case ends at 0.035 and the bars reach from 0.034 to 0.038, so the
    // cross sits just proud of the white. Both bars share one colour, so their overlap does not
    // show.
    for (double z : {0.036, -0.036}) {
        m.part("box", {0, 0, z}, {0.07, 0.02, 0.004}, color(0.8, 0.1, 0.1))
            .part("box", {0, 0, z}, {0.02, 0.07, 0.004}, color(0.8, 0.1, 0.1));
    }
    return m;
}

// A launcher's rocket on its own, nose along +Z.
Model rocket_round() {
    // The body runs from -0.25 to 0.25, and the cone, 0.16 long and centred at 0.33, begins
    // exactly at 0.25. Moving or resizing either one opens a gap.
    Model m;
    m.tube({0, 0, 0}, 0.075, 0.5, kOlive)
        .part("cone", {0, 0, 0.33}, {0.075, 0.16, 0.075}, kSteel, {90, 0, 0})
        .part("box", {0, 0, -0.22}, {0.16, 0.01, 0.08}, kGunMetal)
        .part("box", {0, 0, -0.22}, {0.01, 0.16, 0.08}, kGunMetal);
    return m;
}

// Built upwards from the waist: the origin is at the bottom and the neck tops out at 0.58.
Model torso() {
    Model m;
    m.part("box", {0, 0.26, 0}, {0.4, 0.52, 0.23}, kCloth)
        .part("box", {0, 0.3, 0.005}, {0.43, 0.36, 0.27}, kClothDark)
        .part("box", {0, 0.02, 0}, {0.41, 0.07, 0.25}, kStrap)
        .part("box", {-0.12, 0.24, 0.145}, {0.1, 0.12, 0.04}, kStrap)
        .part("box", {0.0, 0.24, 0.145}, {0.1, 0.12, 0.04}, kStrap)
        .part("box", {0.12, 0.24, 0.145}, {0.1, 0.12, 0.04}, kStrap)
        .part("box", {0, 0.3, -0.16}, {0.26, 0.3, 0.08}, kClothDark)
        .part("cylinder", {0, 0.54, 0}, {0.11, 0.08, 0.11}, kSkin);
    return m;
}

Model head() {
    Model m;
    m.part("sphere", {0, 0.1, 0.01}, {0.2, 0.24, 0.22}, kSkin)
        .part("sphere", {0, 0.17, -0.005}, {0.27, 0.19, 0.29}, kOlive)
        .part("box", {0, 0.12, 0.1}, {0.16, 0.035, 0.03}, kBlack)
        .part("box", {0, 0.015, 0.04}, {0.19, 0.06, 0.17}, color(0.35, 0.33, 0.28));
    return m;
}

// Hangs down from the origin, which is the shoulder, with a sphere there to cover the joint. The
// forearm, thigh and shin are also built downwards from their upper end, so a limb turned about
// its origin bends at the joint.
Model upper_arm() {
    Model m;
    m.part("box", {0, -0.14, 0}, {0.11, 0.3, 0.12}, kCloth)
        .part("sphere", {0, 0, 0}, {0.13, 0.13, 0.13}, kCloth);
    return m;
}

Model forearm() {
    Model m;
    m.part("box", {0, -0.12, 0}, {0.1, 0.25, 0.11}, kCloth)
        .part("box", {0, -0.29, 0.01}, {0.085, 0.1, 0.09}, kStrap);
    return m;
}

Model thigh() {
    Model m;
    m.part("box", {0, -0.22, 0}, {0.16, 0.46, 0.17}, kCloth)
        .part("box", {-0.085, -0.25, 0}, {0.03, 0.14, 0.12}, kClothDark);
    return m;
}

// The lower leg with boot and knee pad. The boot is set forward by 0.045 so the toe points along
// +Z, and its sole at -0.485 is the lowest point of the leg.
Model shin() {
    Model m;
    m.part("box", {0, -0.2, 0}, {0.14, 0.42, 0.15}, kCloth)
        .part("box", {0, -0.43, 0.045}, {0.15, 0.11, 0.26}, kStrap)
        .part("box", {0, -0.02, 0.075}, {0.13, 0.13, 0.03}, kClothDark);
    return m;
}

Model crate() {
    const J board = color(0.66, 0.48, 0.28), frame = color(0.47, 0.31, 0.16);
    Model m;
    m.part("box", {0, 0.6, 0}, {1.16, 1.16, 1.16}, board);
    // The battens along the twelve edges.
    for (double a : {-0.57, 0.57}) {
        // Four pairs of a and b, each giving one batten along each axis, make the twelve edges.
        // Battens reach 0.57 + 0.045 = 0.615 from the middle and the boards only 0.58, so the
        // frame stands out.
        for (double b : {-0.57, 0.57}) {
            m.part("box", {a, 0.6, b}, {0.09, 1.2, 0.09}, frame);
            m.part("box", {a, 0.6 + b, 0}, {0.09, 0.09, 1.2}, frame);
            m.part("box", {0, 0.6 + a, b}, {1.2, 0.09, 0.09}, frame);
        }
    }
    // Diagonal braces on two faces only, +Z and +X. They reach 0.595, outside the boards but
    // behind the frame.
    m.part("box", {0, 0.6, 0.585}, {1.0, 0.09, 0.02}, frame, {0, 0, 45});
    m.part("box", {0.585, 0.6, 0}, {0.02, 0.09, 1.0}, frame, {45, 0, 0});
    return m;
}

// The lid overlaps the box slightly, from 0.43 against the box's top at 0.44, and is 0.02 wider
// and deeper, which gives it a visible rim.
Model ammo_box() {
    Model m;
    // Light olive: painted steel's texture and the pickup's tint darken it again.
    const J paint = color(0.46, 0.5, 0.33), lid = color(0.4, 0.44, 0.28);
    m.block({0, 0.22, 0}, {0.9, 0.44, 0.5}, paint, 0.02)
        .block({0, 0.45, 0}, {0.92, 0.04, 0.52}, lid, 0.01)
        .part("box", {0, 0.49, 0}, {0.2, 0.03, 0.05}, kStrap)
        .part("box", {0.25, 0.22, 0.252}, {0.22, 0.08, 0.01}, color(0.85, 0.75, 0.2));
    return m;
}

// Drawn in white and greys only, with no hue of its own. The two hoops are 0.02 wider than the
// barrel and would be hidden at its own diameter.
Model drum() {
    Model m;
    m.part("cylinder", {0, 0.45, 0}, {0.6, 0.9, 0.6}, color(1, 1, 1))
        .part("cylinder", {0, 0.3, 0}, {0.62, 0.03, 0.62}, color(0.75, 0.75, 0.75))
        .part("cylinder", {0, 0.6, 0}, {0.62, 0.03, 0.62}, color(0.75, 0.75, 0.75))
        .part("cylinder", {0.15, 0.905, 0.1}, {0.08, 0.02, 0.08}, color(0.5, 0.5, 0.5));
    return m;
}

Model sandbags() {
    Model m;
    const J shades[3] = {color(0.72, 0.64, 0.46), color(0.66, 0.58, 0.41), color(0.76, 0.69, 0.5)};
    // Three rows of 4, 3 and 4 bags. The middle row is shifted by 0.25, half the spacing, so its
    // bags lie over the joints: -0.5, 0 and 0.5 above -0.75, -0.25, 0.25 and 0.75. Rows rise by
    // 0.31 while a bag is 0.34 high, so they sink into each other. Higher rows are also less deep,
    // from 0.8 down to 0.64.
    for (int row = 0; row < 3; ++row) {
        const double y = 0.17 + row * 0.31;
        const double shift = row % 2 ? 0.25 : 0.0;
        for (int i = 0; i < 4 + (row % 2 ? -1 : 0); ++i) {
            const double x = -0.75 + shift + i * 0.5;
            // (row + i) % 3 gives neighbours in a row different shades; bag 2 of row 1 takes shade
            // 0.
            m.part("capsule", {x, y, 0}, {0.34, 0.27, 0.8 - row * 0.08}, shades[(row + i) % 3], {0, 0, 90});
        }
    }
    return m;
}

Model truck() {
    const J body = color(0.36, 0.4, 0.27), tyre = color(0.1, 0.1, 0.1);
    Model m;
    m.part("box", {0, 0.95, 0}, {2.1, 0.35, 6.8}, kBlack)
        .part("box", {0, 1.95, 2.45}, {2.3, 1.7, 1.8}, body)
        .part("box", {0, 2.4, 3.36}, {2.05, 0.7, 0.04}, color(0.15, 0.2, 0.25))
        .part("box", {0, 1.35, 3.38}, {2.2, 0.5, 0.06}, kGunMetal)
        .part("box", {0, 1.6, -0.95}, {2.4, 0.9, 4.4}, body)
        .part("box", {0, 2.65, -0.95}, {2.36, 1.2, 4.36}, color(0.45, 0.43, 0.33))
        .part("box", {1.16, 2.0, 2.6}, {0.05, 0.5, 0.7}, color(0.15, 0.2, 0.25))
        .part("box", {-1.16, 2.0, 2.6}, {0.05, 0.5, 0.7}, color(0.15, 0.2, 0.25));
    // Three axles with a wheel on either side. A tyre has radius 0.52 and its centre at 0.52, so
    // it touches the ground at y = 0. The hub is as thick as the tyre, so it is moved out by 2
    // percent, from 1.05 to 1.071, to show on the outside.
    for (double z : {2.45, -0.4, -1.9}) {
        for (double x : {-1.05, 1.05}) {
            m.part("cylinder", {x, 0.52, z}, {1.04, 0.36, 1.04}, tyre, {0, 0, 90});
            m.part("cylinder", {x * 1.02, 0.52, z}, {0.5, 0.36, 0.5}, kGunMetal, {0, 0, 90});
        }
    }
    return m;
}

// The windscreen leans by 15 degrees. The spare wheel at the back is turned about X so that it
// faces backwards, while the four road wheels are turned about Z to roll forwards.
Model jeep() {
    const J body = color(0.42, 0.44, 0.3), tyre = color(0.1, 0.1, 0.1);
    Model m;
    m.part("box", {0, 0.85, 0}, {1.8, 0.7, 3.8}, body)
        .part("box", {0, 1.25, 1.25}, {1.7, 0.12, 1.2}, body)
        .part("box", {0, 1.55, 0.55}, {1.7, 0.55, 0.05}, color(0.15, 0.2, 0.25), {-15, 0, 0})
        .part("box", {0.45, 1.35, -0.3}, {0.55, 0.55, 0.55}, kStrap)
        .part("box", {-0.45, 1.35, -0.3}, {0.55, 0.55, 0.55}, kStrap)
        .part("cylinder", {0, 1.1, -1.95}, {0.7, 0.25, 0.7}, tyre, {90, 0, 0});
    for (double z : {1.3, -1.25}) {
        for (double x : {-0.9, 0.9}) m.part("cylinder", {x, 0.4, z}, {0.78, 0.3, 0.78}, tyre, {0, 0, 90});
    }
    return m;
}

// A lying cylinder with flattened spheres as its ends, raised on two feet. The red band is a box
// through the middle: at 2.44 wide against the tank's 2.4, only 0.02 of it shows on each side.
Model fuel_tank() {
    Model m;
    m.tube({0, 1.8, 0}, 2.4, 7, color(0.82, 0.82, 0.78))
        .part("sphere", {0, 1.8, 3.5}, {2.4, 2.4, 0.6}, color(0.82, 0.82, 0.78))
        .part("sphere", {0, 1.8, -3.5}, {2.4, 2.4, 0.6}, color(0.82, 0.82, 0.78))
        .part("box", {0, 0.4, 2.2}, {2.2, 0.8, 0.5}, kGunMetal)
        .part("box", {0, 0.4, -2.2}, {2.2, 0.8, 0.5}, kGunMetal)
        .part("box", {0, 3.05, 0}, {0.6, 0.1, 1.2}, kGunMetal)
        .part("box", {0, 1.8, 0}, {2.44, 0.35, 7.0}, color(0.75, 0.2, 0.15));
    return m;
}

Model ladder() {
    Model m;
    for (double x : {-0.35, 0.35}) m.part("box", {x, 2.95, 0}, {0.06, 5.9, 0.06}, color(0.4, 0.3, 0.18));
    // Rungs 0.3 apart, from 0.3 up to 19 * 0.3 = 5.7, just under the rails' top at 5.9. Change the
    // rails' height and the count has to change too.
    for (int i = 1; i <= 19; ++i) m.part("box", {0, i * 0.3, 0}, {0.7, 0.045, 0.05}, color(0.46, 0.34, 0.2));
    return m;
}

Model lamp_post() {
    Model m;
    m.part("box", {0, 3, 0}, {0.14, 6, 0.14}, kSteel)
        .part("box", {0, 5.95, 0.55}, {0.09, 0.09, 1.2}, kSteel)
        .part("box", {0, 5.85, 1.1}, {0.42, 0.12, 0.32}, kGunMetal)
        .part("box", {0, 0.15, 0}, {0.35, 0.3, 0.35}, kGunMetal);
    return m;
}

Model container_doors() {
    // The door end of a shipping container: bars and handles, drawn over the box.
    Model m;
    // A thin relief around z = 0, to be set against the end of a container; it has no walls of its
    // own.
    for (double x : {-0.85, -0.3, 0.3, 0.85}) m.part("box", {x, 1.3, 0}, {0.05, 2.4, 0.06}, kSteel);
    m.part("box", {0, 1.3, 0.0}, {0.03, 2.5, 0.05}, kGunMetal);
    for (double y : {0.1, 2.5}) m.part("box", {0, y, 0}, {2.44, 0.1, 0.06}, kGunMetal);
    return m;
}

using Maker = std::function<Model()>;

// Built on first use and kept from then on. The key is also the file name, so renaming one changes
// the path of the mesh. The minigun has two entries, because body and barrels are separate files.
const std::map<std::string, Maker>& weapon_makers() {
    static const std::map<std::string, Maker> makers = {
        {"pistol", guns::pistol},
        {"smg", guns::smg},
        {"rifle", guns::rifle},
        {"ak", guns::ak},
        {"sniper", guns::sniper},
        {"shotgun", guns::shotgun},
        {"mg", guns::machine_gun},
        {"launcher", guns::launcher},
        {"c40", remote_bomb},
        {"revolver", guns::revolver},
        {"crossbow", crossbow},
        {"flamer", flamer},
        {"minigun", minigun_body},
        {"minigun_barrels", minigun_barrels},
        {"energy", energy},
        {"molotov", fire_bomb},
        {"vest", armour_vest},
        {"medkit", medical_kit},
        {"rocket", rocket_round},
    };
    return makers;
}

const std::map<std::string, Maker>& soldier_makers() {
    static const std::map<std::string, Maker> makers = {
        {"torso", torso}, {"head", head}, {"upper_arm", upper_arm},  {"forearm", forearm},
        {"thigh", thigh}, {"shin", shin}, {"grenade", guns::hand_grenade},
    };
    return makers;
}

}  // namespace

// Gives the path of a weapon's mesh, "ak" becoming "meshes/weapons/ak.json". An unknown kind
// throws, so a typing error stops the generator instead of leaving a path to a file that is never
// written.
std::string weapon_mesh(const std::string& kind) {
    if (!weapon_makers().count(kind)) throw std::logic_error("levelgen: no weapon model " + kind);
    return "meshes/weapons/" + kind + ".json";
}

std::string soldier_mesh(const std::string& part) {
    if (!soldier_makers().count(part)) throw std::logic_error("levelgen: no soldier part " + part);
    return "meshes/soldier/" + part + ".json";
}

// Writes the table models first, taking each path from the same function the other generators
// call, and then the gun material and the props. A new weapon or soldier part needs only a table
// entry, but a new prop needs a line of its own here.
void add_models(Files& files) {
    for (const auto& [kind, make] : weapon_makers()) files.add(weapon_mesh(kind), make().json());
    for (const auto& [part, make] : soldier_makers()) files.add(soldier_mesh(part), make().json());
    J gun = J::object();
    gun["specular"] = num(0.5);
    files.add(kGunMaterial, gun);
    files.add(mesh::kCrate, crate().json());
    files.add(mesh::kAmmoBox, ammo_box().json());
    files.add(mesh::kDrum, drum().json());
    files.add(mesh::kSandbags, sandbags().json());
    files.add(mesh::kTruck, truck().json());
    files.add(mesh::kJeep, jeep().json());
    files.add(mesh::kFuelTank, fuel_tank().json());
    files.add(mesh::kLadder, ladder().json());
    files.add(mesh::kLamp, lamp_post().json());
    files.add(mesh::kContainerDoors, container_doors().json());
}

}  // namespace levelgen
