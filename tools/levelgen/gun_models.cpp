#include "tools/levelgen/gun_models.h"

#include <cmath>

namespace levelgen::guns {

namespace {

// Finishes. Lit in linear light the colours are squared: darker than about 0.2 a part reads
// as a black cut-out, so steel stays grey and the depth comes from the cut edges and the sun's glint.
const J kBlued = color(0.3, 0.31, 0.34);      // slides, barrels, receivers
const J kFrame = color(0.25, 0.26, 0.27);     // frames and lower receivers
const J kPolymer = color(0.21, 0.21, 0.22);   // grips, stocks, handguards
const J kRubber = color(0.15, 0.15, 0.15);    // butt pads
const J kDetail = color(0.17, 0.17, 0.18);    // sights, levers, grooves
const J kBore = color(0.04, 0.04, 0.04);      // the muzzle's hole and the ports
const J kBright = color(0.55, 0.56, 0.58);    // worn and machined steel
const J kWalnut = color(0.5, 0.29, 0.14);
const J kWalnutDark = color(0.36, 0.2, 0.1);
const J kOliveDrab = color(0.36, 0.4, 0.25);
const J kTanPolymer = color(0.55, 0.47, 0.33);
const J kBrass = color(0.85, 0.65, 0.25);
const J kGlass = color(0.16, 0.24, 0.32);

constexpr double kPi = 3.14159265358979;

// A point `local` in the frame of a part tilted `degrees` about X at `origin` (grips rake back).
V3 tilted(const V3& origin, double degrees, const V3& local) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return origin + V3{local.x, local.y * c - local.z * s, local.y * s + local.z * c};
}

// A grip raked `rake` degrees from `top` down `length`, with side panels (`panel` colour) and a base.
void grip(Model& m, const V3& top, double rake, double length, const V3& section, const J& body, const J& panel,
          const J& base) {
    m.block(tilted(top, rake, {0, -length / 2, 0}), {section.x, length, section.z}, body, 0.005, {rake, 0, 0});
    m.block(tilted(top, rake, {0, -length * 0.52, 0.002}), {section.x + 0.004, length * 0.7, section.z * 0.72},
            panel, 0.003, {rake, 0, 0});
    m.block(tilted(top, rake, {0, -length, 0.002}), {section.x - 0.002, 0.008, section.z + 0.004}, base, 0.002,
            {rake, 0, 0});
}

// The trigger and its guard, from `z` (the trigger) forward, under a receiver whose bottom is at `y`.
void trigger(Model& m, double y, double z, double reach, const J& guard) {
    m.block({0, y - 0.022, z + reach / 2 - 0.01}, {0.009, 0.005, reach}, guard, 0.0015)
        .block({0, y - 0.011, z + reach - 0.012}, {0.009, 0.024, 0.005}, guard, 0.0015, {-12, 0, 0})
        .block({0, y - 0.008, z}, {0.005, 0.018, 0.006}, kBright, 0.0015, {14, 0, 0});
}

// A muzzle's dark hole, facing forward at `z`.
void bore(Model& m, double y, double z, double diameter) { m.tube({0, y, z + 0.0012}, diameter, 0.002, kBore); }

// A row of `count` dark slots along Z on the left side (the side the player sees) at `x`.
void slots(Model& m, double x, double y, double z0, double step, int count, const V3& size) {
    for (int i = 0; i < count; ++i) m.block({x, y, z0 + i * step}, size, kBore, 0.001);
}

}  // namespace

Model pistol() {
    // A service automatic: slide over frame, walnut grips, the muzzle at (0, 0.035, 0.14).
    Model m;
    m.block({0, 0.036, 0.035}, {0.027, 0.03, 0.21}, kBlued, 0.004);
    for (int i = 0; i < 6; ++i) m.block({0, 0.038, -0.064 + i * 0.0055}, {0.0285, 0.021, 0.0022}, kDetail, 0);
    m.block({0.0137, 0.041, 0.02}, {0.002, 0.012, 0.032}, kBore, 0.001)
        .tube({0, 0.035, 0.1385}, 0.018, 0.004, kBright);
    bore(m, 0.035, 0.14, 0.01);
    m.block({0, 0.0545, 0.126}, {0.004, 0.007, 0.008}, kDetail, 0.001)
        .block({0, 0.0535, -0.058}, {0.022, 0.005, 0.008}, kDetail, 0.001)
        .block({-0.0075, 0.0575, -0.058}, {0.007, 0.006, 0.008}, kDetail, 0.001)
        .block({0.0075, 0.0575, -0.058}, {0.007, 0.006, 0.008}, kDetail, 0.001);
    m.block({0, 0.012, 0.015}, {0.025, 0.018, 0.16}, kFrame, 0.003)
        .block({-0.0138, 0.02, 0.03}, {0.003, 0.006, 0.022}, kDetail, 0.001)
        .block({0, 0.047, -0.076}, {0.008, 0.014, 0.008}, kDetail, 0.002, {-25, 0, 0})
        .block({0, 0.019, -0.071}, {0.022, 0.006, 0.02}, kFrame, 0.002);
    trigger(m, 0.004, 0.026, 0.05, kFrame);
    grip(m, {0, 0.005, -0.038}, 14, 0.1, {0.028, 0, 0.042}, kFrame, kWalnut, kDetail);
    return m;
}

Model revolver() {
    // A frame with a six-round cylinder (the rounds sit in its front face), a ribbed barrel, wooden grip.
    Model m;
    m.block({0, 0.03, 0.0}, {0.03, 0.05, 0.078}, kBright, 0.004)
        .tube({0, 0.04, 0.12}, 0.02, 0.16, kBright)
        .block({0, 0.052, 0.12}, {0.008, 0.008, 0.16}, kBlued, 0.002)
        .block({0, 0.028, 0.11}, {0.014, 0.012, 0.14}, kBright, 0.003)
        .tube({0, 0.03, 0.0}, 0.052, 0.05, kBlued);
    for (int i = 0; i < 6; ++i) {
        const double a = (i + 0.5) * kPi / 3;
        m.block({0.026 * std::cos(a), 0.03 + 0.026 * std::sin(a), 0}, {0.006, 0.006, 0.036}, kDetail, 0.001,
                {0, 0, a * 180 / kPi});
    }
    bore(m, 0.04, 0.2, 0.009);
    m.block({0, 0.062, 0.19}, {0.004, 0.01, 0.012}, kDetail, 0.001)
        .block({0, 0.058, -0.045}, {0.008, 0.02, 0.01}, kDetail, 0.002, {-30, 0, 0});
    trigger(m, 0.005, -0.005, 0.04, kBright);
    grip(m, {0, 0.008, -0.032}, 18, 0.09, {0.028, 0, 0.04}, kWalnut, kWalnutDark, kBright);
    return m;
}

Model smg() {
    // A compact carbine: boxy receiver, short handguard, straight magazine, collapsed wire stock.
    Model m;
    m.block({0, 0.03, 0.07}, {0.045, 0.06, 0.3}, kFrame, 0.006)
        .block({0, 0.064, 0.08}, {0.026, 0.012, 0.26}, kBlued, 0.003)
        .block({0, 0.071, -0.05}, {0.024, 0.012, 0.018}, kDetail, 0.003)
        .block({-0.008, 0.072, 0.2}, {0.004, 0.018, 0.012}, kDetail, 0.001)
        .block({0.008, 0.072, 0.2}, {0.004, 0.018, 0.012}, kDetail, 0.001)
        .block({0, 0.07, 0.2}, {0.003, 0.012, 0.004}, kDetail, 0.001)
        .block({0, 0.02, 0.255}, {0.05, 0.05, 0.1}, kPolymer, 0.008);
    slots(m, -0.0252, 0.02, 0.225, 0.025, 3, {0.002, 0.03, 0.008});
    m.tube({0, 0.03, 0.33}, 0.02, 0.07, kBlued).tube({0, 0.03, 0.355}, 0.026, 0.012, kDetail);
    bore(m, 0.03, 0.36, 0.01);
    m.block({0.0228, 0.045, 0.08}, {0.002, 0.016, 0.04}, kBore, 0.001)
        .block({-0.0235, 0.015, 0.0}, {0.002, 0.012, 0.012}, kBright, 0.001)
        .block({-0.025, 0.055, 0.2}, {0.016, 0.006, 0.006}, kDetail, 0.002);
    m.block({0, -0.005, 0.115}, {0.034, 0.03, 0.05}, kFrame, 0.004)
        .block({0, -0.075, 0.12}, {0.024, 0.12, 0.038}, kDetail, 0.003, {-8, 0, 0})
        .block({0, -0.136, 0.129}, {0.028, 0.008, 0.042}, kPolymer, 0.002, {-8, 0, 0});
    trigger(m, 0.0, 0.03, 0.055, kFrame);
    grip(m, {0, 0.0, -0.02}, 14, 0.095, {0.032, 0, 0.045}, kPolymer, kDetail, kPolymer);
    for (double x : {-0.016, 0.016}) m.tube({x, 0.04, -0.16}, 0.01, 0.16, kBlued);
    m.block({0, 0.025, -0.245}, {0.045, 0.09, 0.016}, kPolymer, 0.005);
    return m;
}

Model rifle() {
    // A flat-top carbine: upper and lower receivers, rail, free-float handguard, curved magazine,
    // buffer tube and stock.
    Model m;
    m.block({0, 0.005, 0.04}, {0.036, 0.04, 0.2}, kFrame, 0.004)
        .block({0, 0.045, 0.06}, {0.038, 0.04, 0.24}, kBlued, 0.005)
        .block({0, 0.07, 0.12}, {0.022, 0.01, 0.36}, kDetail, 0.002);
    for (int i = 0; i < 12; ++i) m.block({0, 0.0765, -0.05 + i * 0.03}, {0.022, 0.003, 0.012}, kDetail, 0.0008);
    m.block({0, 0.08, -0.045}, {0.022, 0.012, 0.016}, kDetail, 0.002)
        .block({0, 0.068, 0.45}, {0.02, 0.016, 0.02}, kDetail, 0.002)
        .block({0, 0.086, 0.45}, {0.006, 0.022, 0.01}, kDetail, 0.001)
        .block({0, 0.04, 0.31}, {0.05, 0.056, 0.26}, kPolymer, 0.01);
    slots(m, -0.0252, 0.045, 0.21, 0.045, 5, {0.002, 0.012, 0.03});
    m.tube({0, 0.035, 0.55}, 0.016, 0.22, kBlued)
        .block({0, 0.035, 0.455}, {0.022, 0.022, 0.02}, kDetail, 0.002)
        .tube({0, 0.035, 0.685}, 0.022, 0.05, kDetail);
    bore(m, 0.035, 0.71, 0.009);
    m.block({0.0192, 0.045, 0.08}, {0.002, 0.016, 0.05}, kBore, 0.001)
        .block({0, 0.06, -0.065}, {0.03, 0.008, 0.012}, kDetail, 0.002);
    m.block({0, -0.01, 0.12}, {0.032, 0.03, 0.07}, kFrame, 0.004)
        .block({0, -0.06, 0.123}, {0.024, 0.08, 0.06}, kDetail, 0.003, {-5, 0, 0})
        .block({0, -0.12, 0.133}, {0.024, 0.05, 0.058}, kDetail, 0.003, {-12, 0, 0})
        .block({0, -0.146, 0.14}, {0.027, 0.008, 0.062}, kPolymer, 0.002, {-12, 0, 0});
    trigger(m, -0.015, 0.035, 0.06, kFrame);
    grip(m, {0, -0.015, -0.03}, 20, 0.09, {0.03, 0, 0.04}, kPolymer, kDetail, kPolymer);
    m.tube({0, 0.035, -0.12}, 0.03, 0.12, kDetail)
        .block({0, 0.02, -0.22}, {0.04, 0.075, 0.13}, kPolymer, 0.008)
        .block({0, 0.018, -0.29}, {0.042, 0.09, 0.012}, kRubber, 0.004);
    return m;
}

Model ak() {
    // A stamped receiver with dust cover, wooden handguards and stock, gas tube, long curved magazine.
    Model m;
    m.block({0, 0.03, 0.06}, {0.04, 0.06, 0.3}, kBlued, 0.004)
        .block({0, 0.064, 0.06}, {0.036, 0.012, 0.28}, kBlued, 0.006)
        .block({0, 0.072, 0.22}, {0.024, 0.016, 0.04}, kBlued, 0.003)
        .block({0, 0.082, 0.2}, {0.018, 0.004, 0.05}, kDetail, 0.001)
        .block({0, 0.065, 0.33}, {0.034, 0.024, 0.18}, kWalnut, 0.008)
        .block({0, 0.025, 0.33}, {0.048, 0.05, 0.2}, kWalnut, 0.01);
    slots(m, -0.0242, 0.03, 0.27, 0.03, 4, {0.002, 0.006, 0.02});
    m.tube({0, 0.062, 0.5}, 0.018, 0.16, kBlued)
        .tube({0, 0.032, 0.55}, 0.017, 0.24, kBlued)
        .block({0, 0.05, 0.62}, {0.02, 0.04, 0.02}, kBlued, 0.003)
        .block({0, 0.078, 0.62}, {0.004, 0.018, 0.004}, kDetail, 0.001)
        .tube({0, 0.032, 0.69}, 0.022, 0.04, kDetail);
    bore(m, 0.032, 0.71, 0.009);
    m.block({0.021, 0.04, 0.05}, {0.003, 0.01, 0.1}, kBright, 0.001)
        .block({0.021, 0.05, 0.14}, {0.012, 0.008, 0.014}, kBright, 0.002);
    m.block({0, -0.04, 0.15}, {0.026, 0.07, 0.06}, kBlued, 0.004, {-8, 0, 0})
        .block({0, -0.1, 0.166}, {0.026, 0.06, 0.058}, kBlued, 0.004, {-20, 0, 0})
        .block({0, -0.148, 0.19}, {0.026, 0.05, 0.056}, kBlued, 0.004, {-32, 0, 0});
    trigger(m, 0.0, 0.04, 0.06, kBlued);
    grip(m, {0, 0.0, -0.02}, 18, 0.085, {0.03, 0, 0.04}, kWalnutDark, kWalnutDark, kWalnutDark);
    m.block({0, 0.022, -0.16}, {0.038, 0.056, 0.14}, kWalnut, 0.008)
        .block({0, -0.005, -0.3}, {0.04, 0.1, 0.16}, kWalnut, 0.01, {-6, 0, 0})
        .block({0, -0.01, -0.383}, {0.042, 0.11, 0.01}, kDetail, 0.003, {-6, 0, 0});
    return m;
}

Model sniper() {
    // A bolt action in an olive chassis: heavy barrel with a brake, a scope on two rings, bolt handle,
    // folded bipod, cheek rest.
    Model m;
    m.block({0, 0.03, 0.05}, {0.04, 0.045, 0.26}, kBlued, 0.005)
        .block({0.035, 0.035, -0.02}, {0.04, 0.008, 0.008}, kBright, 0.002)
        .part("sphere", {0.058, 0.03, -0.02}, {0.018, 0.018, 0.018}, kDetail)
        .tube({0, 0.03, 0.55}, 0.022, 0.64, kBlued)
        .block({0, 0.03, 0.845}, {0.032, 0.026, 0.05}, kDetail, 0.004);
    for (double x : {-0.0165, 0.0165}) m.block({x, 0.03, 0.85}, {0.002, 0.012, 0.01}, kBore, 0);
    bore(m, 0.03, 0.87, 0.01);
    m.tube({0, 0.115, 0.07}, 0.032, 0.24, kDetail)
        .tube({0, 0.115, 0.2}, 0.04, 0.03, kDetail)
        .tube({0, 0.115, 0.255}, 0.05, 0.08, kDetail)
        .tube({0, 0.115, 0.2955}, 0.044, 0.002, kGlass)
        .tube({0, 0.115, -0.085}, 0.042, 0.07, kDetail)
        .tube({0, 0.115, -0.1205}, 0.036, 0.002, kGlass)
        .part("cylinder", {0, 0.137, 0.07}, {0.022, 0.02, 0.022}, kBlued)
        .part("cylinder", {-0.024, 0.115, 0.07}, {0.02, 0.018, 0.02}, kBlued, {0, 0, 90});
    for (double z : {0.0, 0.14}) m.block({0, 0.075, z}, {0.02, 0.045, 0.018}, kDetail, 0.003);
    m.block({0, 0.01, 0.3}, {0.05, 0.06, 0.3}, kOliveDrab, 0.01)
        .block({0, 0.005, 0.05}, {0.05, 0.05, 0.2}, kOliveDrab, 0.008)
        .block({0, -0.04, 0.09}, {0.026, 0.05, 0.07}, kDetail, 0.003);
    for (double x : {-0.012, 0.012}) m.tube({x, -0.028, 0.35}, 0.01, 0.18, kDetail);
    trigger(m, -0.02, 0.0, 0.05, kDetail);
    grip(m, {0, -0.02, -0.06}, 18, 0.08, {0.032, 0, 0.04}, kOliveDrab, kPolymer, kOliveDrab);
    m.block({0, -0.005, -0.26}, {0.048, 0.09, 0.3}, kOliveDrab, 0.01)
        .block({0, 0.05, -0.24}, {0.04, 0.03, 0.18}, kTanPolymer, 0.008)
        .block({0, -0.01, -0.415}, {0.05, 0.13, 0.015}, kRubber, 0.005);
    return m;
}

Model shotgun() {
    // A pump gun: receiver, vent-ribbed barrel with a bead, magazine tube under it, a grooved wooden
    // pump and a wooden stock with a recoil pad.
    Model m;
    m.block({0, 0.02, 0.05}, {0.045, 0.065, 0.24}, kBlued, 0.006)
        .block({0, 0.0535, 0.05}, {0.012, 0.003, 0.2}, kDetail, 0.001)
        .tube({0, 0.04, 0.44}, 0.026, 0.54, kBlued)
        .block({0, 0.0545, 0.44}, {0.008, 0.004, 0.52}, kDetail, 0.001)
        .part("sphere", {0, 0.058, 0.7}, {0.005, 0.005, 0.005}, kBrass);
    bore(m, 0.04, 0.71, 0.018);
    m.tube({0, 0.005, 0.42}, 0.026, 0.48, kBlued).tube({0, 0.005, 0.665}, 0.03, 0.02, kDetail);
    m.block({0, 0.0, 0.33}, {0.05, 0.045, 0.17}, kWalnut, 0.012);
    slots(m, -0.0252, 0.0, 0.26, 0.028, 6, {0.002, 0.034, 0.007});
    m.block({0.0228, 0.03, 0.07}, {0.002, 0.022, 0.07}, kBore, 0.001)
        .block({0, -0.013, 0.07}, {0.03, 0.002, 0.08}, kBore, 0);
    trigger(m, -0.0125, 0.02, 0.06, kBlued);
    m.block({0, -0.005, -0.12}, {0.04, 0.055, 0.14}, kWalnut, 0.01, {-10, 0, 0})
        .block({0, -0.035, -0.3}, {0.044, 0.11, 0.24}, kWalnut, 0.012, {-6, 0, 0})
        .block({0, -0.047, -0.425}, {0.046, 0.12, 0.016}, kRubber, 0.005, {-6, 0, 0});
    return m;
}

Model machine_gun() {
    // A belt-fed gun: big receiver with a feed cover and carry handle, perforated barrel shroud,
    // ammunition box on the left, folded bipod, pistol grip and stock.
    Model m;
    m.block({0, 0.03, 0.05}, {0.075, 0.1, 0.42}, kFrame, 0.008)
        .block({0, 0.09, 0.02}, {0.07, 0.02, 0.22}, kBlued, 0.005)
        .block({0, 0.125, 0.2}, {0.02, 0.012, 0.12}, kDetail, 0.004)
        .block({0, 0.105, 0.15}, {0.014, 0.03, 0.012}, kDetail, 0.003)
        .block({0, 0.105, 0.25}, {0.014, 0.03, 0.012}, kDetail, 0.003)
        .block({0, 0.11, -0.05}, {0.024, 0.025, 0.015}, kDetail, 0.003)
        .tube({0, 0.04, 0.42}, 0.05, 0.32, kDetail);
    slots(m, -0.0255, 0.04, 0.29, 0.05, 6, {0.004, 0.014, 0.025});
    slots(m, 0, 0.0655, 0.29, 0.05, 6, {0.014, 0.004, 0.025});
    m.tube({0, 0.04, 0.7}, 0.024, 0.24, kBlued).tube({0, 0.04, 0.84}, 0.032, 0.04, kDetail);
    bore(m, 0.04, 0.86, 0.012);
    m.block({0, 0.066, 0.8}, {0.006, 0.036, 0.008}, kDetail, 0.001)
        .block({0.045, 0.04, 0.12}, {0.02, 0.012, 0.02}, kBright, 0.003)
        .block({-0.07, -0.04, 0.1}, {0.07, 0.11, 0.14}, kOliveDrab, 0.006)
        .block({-0.07, 0.02, 0.1}, {0.074, 0.012, 0.144}, kOliveDrab, 0.004)
        .block({-0.106, -0.04, 0.1}, {0.003, 0.03, 0.06}, kDetail, 0.001);
    for (double x : {-0.04, 0.04})
        m.block({x, -0.09, 0.62}, {0.012, 0.22, 0.012}, kDetail, 0.003, {20, 0, x > 0 ? -20.0 : 20.0});
    trigger(m, -0.02, 0.02, 0.06, kFrame);
    grip(m, {0, -0.02, -0.04}, 14, 0.1, {0.036, 0, 0.05}, kPolymer, kDetail, kPolymer);
    m.block({0, 0.02, -0.28}, {0.055, 0.1, 0.24}, kPolymer, 0.012)
        .block({0, 0.02, -0.405}, {0.058, 0.11, 0.012}, kRubber, 0.004);
    return m;
}

Model launcher() {
    // A shoulder launcher: olive tube with wooden heat guards, the loaded round's body (its nose is the
    // rig's "Rocket_Head"), a flared rear, two grips and an optical sight on the left.
    Model m;
    m.tube({0, 0.07, 0.12}, 0.075, 0.95, kOliveDrab)
        .tube({0, 0.07, 0.1}, 0.085, 0.26, kWalnutDark)
        .tube({0, 0.07, 0.605}, 0.086, 0.03, kDetail)
        .tube({0, 0.07, 0.68}, 0.105, 0.12, kOliveDrab)
        .tube({0, 0.07, 0.77}, 0.085, 0.06, kOliveDrab)
        .tube({0, 0.07, 0.82}, 0.07, 0.04, kTanPolymer)
        .part("cone", {0, 0.07, -0.385}, {0.12, 0.07, 0.12}, kDetail, {90, 0, 0})
        .tube({0, 0.07, -0.355}, 0.09, 0.03, kDetail);
    m.block({0, 0.0, 0.2}, {0.03, 0.1, 0.04}, kPolymer, 0.005, {10, 0, 0})
        .block({0, 0.032, 0.2}, {0.04, 0.02, 0.06}, kDetail, 0.003);
    trigger(m, 0.03, 0.0, 0.05, kDetail);
    grip(m, {0, 0.03, -0.01}, 14, 0.1, {0.03, 0, 0.042}, kPolymer, kDetail, kPolymer);
    m.block({-0.04, 0.1, 0.12}, {0.02, 0.015, 0.06}, kDetail, 0.003)
        .block({-0.06, 0.125, 0.12}, {0.025, 0.04, 0.1}, kDetail, 0.004)
        .block({-0.06, 0.125, 0.171}, {0.018, 0.028, 0.002}, kGlass, 0)
        .block({0, 0.12, 0.45}, {0.006, 0.025, 0.006}, kDetail, 0.001);
    return m;
}

Model hand_grenade() {
    // A fragmentation grenade: segmented olive body, fuze, spoon and pin ring.
    const J body = color(0.3, 0.36, 0.22), groove = color(0.22, 0.27, 0.16);
    Model m;
    m.part("sphere", {0, 0, 0}, {0.062, 0.08, 0.062}, body);
    for (double y : {-0.02, 0.0, 0.02}) m.part("cylinder", {0, y, 0}, {0.061, 0.004, 0.061}, groove);
    m.part("cylinder", {0, 0.046, 0}, {0.024, 0.018, 0.024}, kBright)
        .part("cylinder", {0, 0.058, 0}, {0.018, 0.008, 0.018}, kBright)
        .block({0.016, 0.028, 0}, {0.006, 0.052, 0.014}, kBright, 0.0015, {0, 0, -12})
        .part("cylinder", {-0.022, 0.054, 0}, {0.022, 0.003, 0.022}, kBright, {0, 0, 90});
    return m;
}

}  // namespace levelgen::guns
