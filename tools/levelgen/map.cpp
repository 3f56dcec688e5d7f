/*
 * Builds the scene tree of the shared compound, its sky and sun, and the material files they are
 * drawn with. Small builders return groups whose parts are placed relative to the group's own
 * origin; the area builders place those groups, and build_map joins the areas under one root. The
 * storage and base groups are not moved themselves, so positions given in them read as map
 * coordinates. Names carry meaning: ladders refer to their ends by scene path, so renaming a group
 * on the way breaks them.
 */
#include "tools/levelgen/map.h"

#include <cmath>
#include <string>

#include "tools/levelgen/effects.h"
#include "tools/levelgen/geometry.h"
#include "tools/levelgen/land.h"
#include "tools/levelgen/meshes.h"

// The compound: x from -70 to 70 (west to east), z from -60 to 60 (south to
// north), the ground at height 0. The divider wall at z = 0 has a gate in the
// middle; the storage area lies south of it, the enemy base north.
namespace levelgen {

namespace {

const Look kWall = concrete(0.66, 0.63, 0.58);
const Look kWallCap = concrete(0.55, 0.53, 0.49);
const Look kSlab = concrete(0.6, 0.59, 0.56);
const Look kTimber = wood(0.55, 0.41, 0.26);
const Look kDarkTimber = wood(0.42, 0.3, 0.19);
const Look kShade = plain(0.13, 0.13, 0.14);
// Window panes a shot can hit: the glass impact.
// Lit in linear light, darker panes read as black holes: these take the sky's blue-grey.
const Look kGlass = plain(0.34, 0.41, 0.48, "glass");

std::string n(const std::string& base, int i) {
    return base + "_" + std::to_string(i);
}

// A shipping container, 6.1 x 2.6 x 2.44, doors at its +X end.
Obj container(const std::string& name, double x, double z, double yaw, const J& paint, double base = 0) {
    // The origin is the middle of the underside: the shell's centre is at 1.3, half of its 2.6
    // height. `base` lifts the whole container, and 2.6 puts it exactly on the roof of one
    // standing on the ground. The shell ends at x = 3.05, so the doors at 3.06 stand just clear of
    // its face instead of sharing a plane with it.
    Obj c(name);
    c.layer("Ground").pos({x, base, z}).yaw(yaw);
    c.child(block("Shell", {0, 1.3, 0}, {6.1, 2.6, 2.44}, {mat::kMetal, paint, "metal"}));
    c.child(deco("Doors", {3.06, 0, 0}, {1, 1, 1}, plain(1, 1, 1), {0, 90, 0}, mesh::kContainerDoors));
    c.child(deco("Roof_Rib", {0, 2.62, 0}, {6.0, 0.04, 2.3}, {mat::kMetal, paint, ""}));
    return c;
}

Obj crate(const std::string& name, double x, double z, double yaw, double base = 0) {
    return prop(name, mesh::kCrate, {x, base, z}, yaw, {mat::kWood, J(), "wood"}, {0, 0.6, 0},
                {1.2, 1.2, 1.2});
}

// 1 to 3 crates high, a couple wide.
Obj crate_stack(const std::string& name, double x, double z, double yaw, int wide, int high) {
    // The position is that of the first column; further columns run along the group's +X, and the
    // yaw turns them about the first.
    Obj s(name);
    s.layer("Ground").pos({x, 0, z}).yaw(yaw);
    int k = 0;
    for (int i = 0; i < wide; ++i) {
        // Odd columns are one crate lower, which breaks the outline: 3 wide and 3 high gives
        // columns of 3, 2 and 3, eight crates in all. With `high` at 1 the odd columns stay empty.
        for (int j = 0; j < high - (i % 2); ++j) {
            s.child(crate(n("Crate", k++), i * 1.25, 0, (i + j) % 2 ? 4 : -3, j * 1.2));
        }
    }
    return s;
}

Obj ammo_pile(const std::string& name, double x, double z, double yaw) {
    Obj s(name);
    s.layer("Ground").pos({x, 0, z}).yaw(yaw);
    const Look look{mat::kSteel, J(), "metal"};
    const V3 box_center{0, 0.25, 0}, box_size{0.9, 0.5, 0.5};
    s.child(prop("Box_0", mesh::kAmmoBox, {0, 0, 0}, 0, look, box_center, box_size));
    s.child(prop("Box_1", mesh::kAmmoBox, {0, 0, 0.55}, 0, look, box_center, box_size));
    // Rests on the two boxes below: 0.5 is their height, and 0.28 is about the middle between
    // their z of 0 and 0.55. It is the one box off the ground, and the one passed Nav::None.
    s.child(prop("Box_2", mesh::kAmmoBox, {0, 0.5, 0.28}, 6, look, box_center, box_size, Nav::None));
    s.child(prop("Box_3", mesh::kAmmoBox, {1.0, 0, 0.2}, -8, look, box_center, box_size));
    return s;
}

Obj drums(const std::string& name, double x, double z, const J& paint) {
    Obj s(name);
    s.layer("Ground").pos({x, 0, z});
    // The nearest two drums are about 0.63 m apart, centre to centre, little more than their 0.6 m
    // width, so moving an offset inward soon makes them overlap.
    const V3 offsets[] = {{0, 0, 0}, {0.65, 0, 0.1}, {0.3, 0, 0.62}, {-0.4, 0, 0.55}};
    int i = 0;
    for (const V3& o : offsets) {
        s.child(prop(n("Drum", i), mesh::kDrum, o, i * 37.0, {mat::kSteel, paint, "metal"}, {0, 0.45, 0},
                     {0.6, 0.9, 0.6}));
        ++i;
    }
    return s;
}

// A wall of sandbags `segments` x 2 m long, 1 m high, its middle at (x, z).
Obj sandbags(const std::string& name, double x, double z, double yaw, int segments) {
    Obj s(name);
    s.layer("Ground").pos({x, 0, z}).yaw(yaw);
    for (int i = 0; i < segments; ++i) {
        // Centres the row on the origin whatever its length: 2 segments sit at -1 and 1, 3 at -2,
        // 0 and 2. The 2.0 divisor matters, as integer division would put an even row off centre.
        const double along = (i - (segments - 1) / 2.0) * 2.0;
        // Soft: a shot raises dust and leaves no hole.
        Look bags = sand();
        bags.tag = "nodecal";
        Obj seg = prop(n("Bags", i), mesh::kSandbags, {along, 0, 0}, 0, bags, {0, 0.5, 0}, {2.0, 1.0, 0.8});
        s.child(std::move(seg));
    }
    return s;
}

// A watch tower on legs whose platform top is at 5 m, its ladder on the side
// facing the tower's -Z. The player presses against the board behind the ladder
// to climb; the ladder volume ends 0.8 m above the platform so the capsule
// clears the roof as it steps off.
Obj tower(const std::string& name, const std::string& path, double x, double z, double yaw) {
    // `path` is the scene path of the group the tower is added to, needed because the ladder names
    // its two ends by full path. The parts stack without gaps: legs reach 4.7, the platform fills
    // 4.7 to 5.0, the rails run from 5.0 to 6.0, and the posts from 5.0 to 8.2 carry the roof.
    Obj t(name);
    t.layer("Ground").pos({x, 0, z}).yaw(yaw);
    int leg = 0;
    for (double a : {-1.8, 1.8}) {
        for (double b : {-1.8, 1.8})
            t.child(block(n("Leg", leg++), {a, 2.35, b}, {0.3, 4.7, 0.3}, kDarkTimber));
    }
    t.child(block("Platform", {0, 4.85, 0}, {4, 0.3, 4}, kTimber, Nav::Walk));
    t.child(block("Board", {0, 2.35, -1.9}, {3.3, 4.7, 0.2}, kTimber));
    t.child(block("Rail_Back", {0, 5.5, 1.95}, {4, 1.0, 0.1}, kDarkTimber));
    t.child(block("Rail_Left", {-1.95, 5.5, 0}, {0.1, 1.0, 4}, kDarkTimber));
    t.child(block("Rail_Right", {1.95, 5.5, 0}, {0.1, 1.0, 4}, kDarkTimber));
    // The two front rails leave a gap from -0.8 to 0.8 above the ladder, the way onto the
    // platform: 1.6 m against the ladder volume's 1.5 m width.
    t.child(block("Rail_Front_Left", {-1.4, 5.5, -1.95}, {1.2, 1.0, 0.1}, kDarkTimber));
    t.child(block("Rail_Front_Right", {1.4, 5.5, -1.95}, {1.2, 1.0, 0.1}, kDarkTimber));
    int post = 0;
    for (double a : {-1.85, 1.85}) {
        for (double b : {-1.85, 1.85}) {
            t.child(block(n("Post", post++), {a, 6.6, b}, {0.14, 3.2, 0.14}, kDarkTimber, Nav::None));
        }
    }
    t.child(block("Roof", {0, 8.3, 0}, {4.2, 0.2, 4.2}, metal(0.4, 0.42, 0.38), Nav::None));
    t.child(deco("Ladder", {0, 0, -2.12}, {1, 1, 1}, plain(1, 1, 1), {}, mesh::kLadder));
    t.child(Obj("Ladder_Top").pos({0, 6, -2.6}));
    t.child(Obj("Ladder_Bottom").pos({0, 0, -2.6}));
    // The volume is 1 m deep around z = -2.5, so it reaches from -3.0 to -2.0, where the board's
    // front face lies: a player pressed against the board is inside it. Its 5.8 m height, centred
    // at 2.9, starts at the ground.
    Obj volume("Ladder_Volume");
    J trigger = J::object();
    trigger["size"] = vec({1.5, 5.8, 1});
    trigger["is_trigger"] = true;
    J ladder = J::object();
    // These are plain strings, and nothing here checks them. For Tower_SW in the storage area the
    // result is Map/Storage/Tower_SW/Ladder_Top, so the tower's name and its parent groups all
    // have to agree with it.
    ladder["ladderTop"] = path + "/" + name + "/Ladder_Top";
    ladder["ladderBottom"] = path + "/" + name + "/Ladder_Bottom";
    // Facing away from the board: the player faces the ladder along the volume's -Z.
    volume.pos({0, 2.9, -2.5}).yaw(180).comp("BoxCollider", trigger).comp("Ladder", ladder);
    t.child(std::move(volume));
    return t;
}

// Steps of 0.2 m rise and `run` depth from the ground up to `top`, climbing toward +Z of the group.
Obj stairs(const std::string& name, double x, double z, double yaw, double top, double width, double run,
           const Look& look) {
    Obj s(name);
    s.layer("Ground").pos({x, 0, z}).yaw(yaw);
    // Rounded because a quotient such as 1.2 / 0.2 can come out just under 6, and a plain cast
    // would then drop the last step. Unless `top` is a multiple of 0.2, the last step ends a
    // little above or below it.
    const int steps = static_cast<int>(std::lround(top / 0.2));
    for (int i = 1; i <= steps; ++i) {
        const double h = i * 0.2;
        // Each step is a solid block from the ground up. The flight is steps x run long, which
        // fixes where its foot must go: the yard steps are 13 x 0.4 = 5.2 m, so from z = -37.58,
        // turned 180 degrees, they end at -42.78, the north face of the container at (20, -44).
        s.child(block(n("Step", i), {0, h / 2, (i - 0.5) * run}, {width, h, run}, look, Nav::Walk));
    }
    return s;
}

Obj lamp(const std::string& name, double x, double z, double yaw) {
    Obj l(name);
    l.layer("Ground").pos({x, 0, z}).yaw(yaw);
    l.child(prop("Post", mesh::kLamp, {0, 0, 0}, 0, plain(1, 1, 1, "metal"), {0, 3, 0}, {0.3, 6, 0.3}));
    // The lit panel and the light share z = 1.1, out along the group's +Z, so the yaw picks which
    // way the lamp reaches. The light hangs 0.27 m below the panel.
    l.child(deco("Glow", {0, 5.77, 1.1}, {0.34, 0.04, 0.24}, glow(1, 0.92, 0.7)));
    J light = J::object();
    light["type"] = "Point";
    light["color"] = color(1, 0.86, 0.62);
    // Daylight: the lamps only warm the ground under them.
    light["intensity"] = num(0.35);
    light["range"] = 9;
    l.child(Obj("Light").pos({0, 5.5, 1.1}).comp("Light", light));
    return l;
}

Obj perimeter() {
    Obj w("Walls");
    // The inner faces lie on the compound's limits: a 1 m thick wall centred at -60.5 has its
    // inner face at -60. The lengths of 142 and 122 include the thickness at both ends, so the
    // corners are closed.
    w.child(block("South", {0, 2, -60.5}, {142, 4, 1}, kWall));
    w.child(block("North", {0, 2, 60.5}, {142, 4, 1}, kWall));
    w.child(block("West", {-70.5, 2, 0}, {1, 4, 122}, kWall));
    w.child(block("East", {70.5, 2, 0}, {1, 4, 122}, kWall));
    int k = 0;
    // Pillars stand every 14 m. This loop runs from -70 to 70 and so includes the four corners;
    // the one for the west and east walls stops at -56 and 56, so no corner pillar is placed
    // twice.
    for (int i = -5; i <= 5; ++i) {
        w.child(block(n("Pillar", k++), {i * 14.0, 2.3, -60.5}, {1.5, 4.6, 1.5}, kWallCap));
        w.child(block(n("Pillar", k++), {i * 14.0, 2.3, 60.5}, {1.5, 4.6, 1.5}, kWallCap));
    }
    for (int i = -4; i <= 4; ++i) {
        w.child(block(n("Pillar", k++), {-70.5, 2.3, i * 14.0}, {1.5, 4.6, 1.5}, kWallCap));
        w.child(block(n("Pillar", k++), {70.5, 2.3, i * 14.0}, {1.5, 4.6, 1.5}, kWallCap));
    }
    // The divider between the storage area and the base, with its gate.
    w.child(block("Divider_West", {-39.5, 1.75, 0}, {61, 3.5, 0.8}, kWall));
    // Each half is 61 m long, from 70 in to 9, leaving 18 m between them. The gate posts stand
    // from 8.8 to 10.0, so they cover the wall ends and narrow the gate to 17.6 m.
    w.child(block("Divider_East", {39.5, 1.75, 0}, {61, 3.5, 0.8}, kWall));
    w.child(block("Gate_Post_West", {-9.4, 2.2, 0}, {1.2, 4.4, 1.2}, kWallCap));
    w.child(block("Gate_Post_East", {9.4, 2.2, 0}, {1.2, 4.4, 1.2}, kWallCap));
    w.child(deco("Gate_Sign", {0, 4.9, 0}, {19.6, 0.6, 0.3}, plain(0.62, 0.16, 0.12)));
    w.child(deco("Gate_Beam", {0, 4.45, 0}, {19.6, 0.3, 0.5}, kWallCap));
    w.child(block("Guard_Booth", {12.6, 1.4, -3.2}, {2.6, 2.8, 2.6}, concrete(0.7, 0.7, 0.64)));
    // Centred at -4.52, just outside the booth's face at -4.5, so the panel is not hidden in the
    // wall. The warehouse doors use the same offset.
    w.child(deco("Guard_Booth_Window", {12.6, 1.8, -4.52}, {2.0, 0.8, 0.05}, kShade));
    w.child(deco("Guard_Booth_Roof", {12.6, 2.9, -3.2}, {3.0, 0.2, 3.0}, plain(0.3, 0.3, 0.3)));
    // Raised: the gate is open.
    w.child(deco("Barrier_Arm", {9.6, 4.2, -1.2}, {6.5, 0.12, 0.12}, plain(0.85, 0.2, 0.15), {0, 0, 88}));
    w.child(block("Barrier_Stand", {9.6, 0.5, -1.2}, {0.4, 1.0, 0.4}, steel(0.3, 0.3, 0.32)));
    return w;
}

Obj storage_area() {
    // Has to match where build_map attaches this group, since the towers' ladders build their
    // references from it.
    const std::string path = "Map/Storage";
    Obj s("Storage");

    // Warehouse A with its loading dock, a ramp to the east and steps to the west.
    const Look shed_metal = metal(0.52, 0.57, 0.5);
    s.child(block("Warehouse_A", {-38, 4, -28}, {26, 8, 14}, shed_metal));
    s.child(block("Warehouse_A_Roof", {-38, 8.15, -28}, {27, 0.3, 15}, metal(0.38, 0.4, 0.37), Nav::None));
    s.child(deco("Warehouse_A_Door_1", {-44, 2.8, -35.02}, {5, 5.6, 0.05}, metal(0.5, 0.55, 0.48)));
    s.child(deco("Warehouse_A_Door_2", {-32, 2.8, -35.02}, {5, 5.6, 0.05}, metal(0.5, 0.55, 0.48)));
    s.child(deco("Warehouse_A_Sign", {-38, 6.8, -35.04}, {8, 1.0, 0.05}, plain(0.8, 0.75, 0.2)));
    // A water trough against the warehouse: a concrete rim round the water a shot splashes.
    s.child(block("Water_Trough", {-47, 0.35, -36.1}, {3.2, 0.7, 1.1}, concrete(0.6, 0.6, 0.57)));
    s.child(block("Water_Trough_Water", {-47, 0.72, -36.1}, {3.0, 0.04, 0.9}, plain(0.22, 0.38, 0.5, "water"),
                  Nav::None));
    // The dock spans x from -50 to -30 with its top at 1.2 m. The ramp and the steps both rise to
    // that height and meet its east and west ends.
    s.child(block("Dock", {-40, 0.6, -37}, {20, 1.2, 4}, kSlab, Nav::Walk));
    s.child(ramp("Dock_Ramp", {-24, 0, -37}, {-30, 1.2, -37}, 4, 0.3, kSlab));
    // Six steps of 0.45 m are 2.7 m long, so starting at -52.7 and climbing east they end at x =
    // -50, the dock's edge.
    s.child(stairs("Dock_Steps", -52.7, -37, 90, 1.2, 4, 0.45, kSlab));
    s.child(crate_stack("Dock_Crates", -46, -37.6, 0, 2, 1));
    s.child(ammo_pile("Dock_Ammo", -36, -37, 90));

    // The open storage shed: a roof on posts over stacked supplies.
    s.child(block("Shed_Roof", {-8, 5.15, -45}, {17, 0.3, 15}, metal(0.45, 0.35, 0.28), Nav::None));
    s.child(block("Shed_Back", {-8, 2.5, -52.3}, {16, 5, 0.4}, kWall));
    s.child(block("Shed_Side", {-16.2, 2.5, -45}, {0.4, 5, 14}, kWall));
    int post = 0;
    for (double x : {-8.0, 0.0}) {
        for (double z : {-38.0, -45.0})
            s.child(block(n("Shed_Post", post++), {x, 2.5, z}, {0.4, 5, 0.4}, kWallCap));
    }
    s.child(crate_stack("Shed_Crates_1", -14.5, -50.5, 0, 3, 3));
    s.child(crate_stack("Shed_Crates_2", -6.5, -50.5, 0, 2, 2));
    s.child(ammo_pile("Shed_Ammo_1", -12, -43, 0));
    s.child(ammo_pile("Shed_Ammo_2", -4, -46, 30));
    s.child(drums("Shed_Drums", -1.5, -50.5, color(0.7, 0.18, 0.12)));

    // The container yard.
    struct Box {
        double x, z, yaw;
        int high;
        J paint;
    };
    const J rust = color(0.58, 0.27, 0.17), blue = color(0.2, 0.33, 0.55), green = color(0.25, 0.43, 0.3),
            grey = color(0.55, 0.56, 0.55), orange = color(0.75, 0.45, 0.15);
    const Box boxes[] = {
        {18, -52, 0, 1, rust},   {25, -52, 0, 2, blue},   {38, -52, 0, 1, green}, {45, -52, 0, 1, grey},
        {20, -44, 0, 1, grey},   {27.5, -44, 0, 2, rust}, {42, -44, 0, 1, blue},  {49, -44, 0, 2, orange},
        {17, -32, 0, 1, green},  {24, -32, 0, 2, grey},   {40, -32, 0, 1, rust},  {55, -32, 0, 1, blue},
        {22, -22, 0, 1, orange}, {36, -22, 0, 1, green},  {50, -22, 0, 2, rust},  {62, -40, 90, 1, green},
        {62, -28, 90, 2, grey},
    };
    // Colour of the upper container, picked by the index of the lower one: Container_7 is orange
    // and takes entry 7 % 4 = 3, rust. Inserting a row in the table therefore shifts both the
    // names and these colours for the rows after it.
    const J upper[] = {green, grey, blue, rust};
    int c = 0;
    for (const Box& b : boxes) {
        s.child(container(n("Container", c), b.x, b.z, b.yaw, b.paint));
        // The upper container is a sibling, not a child, raised by the container height of 2.6.
        // The 0.3 m shift and 2 degree turn keep the two from lining up exactly. A `high` above 2
        // still adds only one.
        if (b.high > 1)
            s.child(container(n("Container", c) + "_Top", b.x + 0.3, b.z, b.yaw + 2, upper[c % 4], 2.6));
        ++c;
    }
    // Steel steps up the north side of a container, a look-out over the yard.
    s.child(stairs("Yard_Steps", 20, -37.58, 180, 2.6, 2, 0.4, steel(0.35, 0.36, 0.38)));

    s.child(crate_stack("Yard_Crates_1", 30, -48, 0, 2, 2));
    s.child(crate_stack("Yard_Crates_2", 45.5, -37, 90, 3, 2));
    s.child(crate_stack("Yard_Crates_3", 56, -48, 15, 2, 3));
    s.child(ammo_pile("Yard_Ammo", 33, -38, -20));
    s.child(drums("Yard_Drums_1", 15, -38, color(0.2, 0.3, 0.6)));
    s.child(drums("Yard_Drums_2", 58, -15, color(0.3, 0.36, 0.22)));

    // Cover in the open ground between the buildings.
    s.child(sandbags("Sandbags_Front", -20, -16.2, 0, 2));
    // The two side pieces make a U with Sandbags_Front, open to the north: the front runs from x =
    // -22 to -18, and the sides run from z = -15.6 to -13.6 at its ends.
    s.child(sandbags("Sandbags_Left", -22.2, -14.6, 90, 1));
    s.child(sandbags("Sandbags_Right", -17.8, -14.6, 90, 1));
    s.child(sandbags("Sandbags_Yard", 30, -28, 0, 3));
    s.child(sandbags("Sandbags_Gate", 6, -9.2, 0, 2));
    s.child(sandbags("Sandbags_Field_1", -5, -25, 20, 2));
    s.child(sandbags("Sandbags_Field_2", -38, -12, -10, 2));
    s.child(crate_stack("Field_Crates_1", -10, -18, 25, 2, 2));
    s.child(crate_stack("Field_Crates_2", 8, -30, -15, 3, 1));
    s.child(ammo_pile("Field_Ammo", -27, -10, 60));
    s.child(drums("Field_Drums", -56, -30, color(0.62, 0.16, 0.1)));
    s.child(crate_stack("West_Crates", -62, -12, 90, 3, 2));

    // The ladder is on a tower's -Z side, so the corner yaws turn it inward: -135 makes the
    // south-west ladder face north-east, toward the middle of the compound. The corner towers of
    // the base follow the same rule.
    s.child(tower("Tower_SW", path, -64, -54, -135));
    s.child(tower("Tower_SE", path, 64, -54, 135));
    s.child(tower("Tower_Yard", path, 40, -8, 0));
    return s;
}

Obj barracks(const std::string& name, double x, double z) {
    Obj b(name);
    b.layer("Ground").pos({x, 0, z});
    b.child(block("Walls", {0, 2, 0}, {24, 4, 8}, concrete(0.74, 0.69, 0.6)));
    b.child(block("Roof", {0, 4.12, 0}, {25, 0.25, 9}, metal(0.36, 0.3, 0.26), Nav::None));
    b.child(deco("Ridge", {0, 4.4, 0}, {25, 0.3, 3}, metal(0.4, 0.33, 0.28)));
    for (int i = 0; i < 5; ++i) {
        const double wx = -9.6 + i * 4.8;
        b.child(block(n("Window_S", i), {wx, 2.4, -4.03}, {1.6, 1.1, 0.06}, kGlass, Nav::None));
        b.child(block(n("Window_N", i), {wx, 2.4, 4.03}, {1.6, 1.1, 0.06}, kGlass, Nav::None));
        // Sill, lintel and a middle bar: the pane reads as a window, not a hole in the wall.
        for (double side : {-1.0, 1.0}) {
            const std::string f = side < 0 ? "_S" : "_N";
            b.child(deco(n("Sill" + f, i), {wx, 1.8, side * 4.07}, {1.9, 0.1, 0.16}, kWallCap));
            b.child(deco(n("Lintel" + f, i), {wx, 3.0, side * 4.05}, {1.9, 0.14, 0.1}, kWallCap));
            // The depths are layered: the pane fills 4.00 to 4.06 from the middle of the building,
            // and the bar 4.05 to 4.08, so the bar shows in front of the glass.
            b.child(deco(n("Bar" + f, i), {wx, 2.4, side * 4.065}, {0.07, 1.1, 0.03}, kDarkTimber));
        }
    }
    b.child(deco("Door", {-12.02, 1.1, 0}, {0.05, 2.2, 1.2}, wood(0.5, 0.36, 0.24)));
    // Larger than the door, with its outer face 0.015 m behind the door's, so it shows only as a
    // border.
    b.child(deco("Door_Frame", {-12.01, 1.15, 0}, {0.04, 2.32, 1.36}, kDarkTimber));
    b.child(block("Step", {-12.6, 0.1, 0}, {1.2, 0.2, 2}, kSlab, Nav::Walk));
    return b;
}

Obj bunker(const std::string& name, double x, double z, double yaw) {
    Obj b(name);
    b.layer("Ground").pos({x, 0, z}).yaw(yaw);
    const Look grey = concrete(0.56, 0.56, 0.52);
    b.child(block("Body", {0, 1.2, 0}, {7, 2.4, 6}, grey));
    b.child(block("Cap", {0, 2.55, 0}, {7.6, 0.3, 6.6}, concrete(0.5, 0.5, 0.46), Nav::None));
    b.child(deco("Slit", {0, 1.6, -3.02}, {5, 0.35, 0.05}, plain(0.05, 0.05, 0.05)));
    // A child of the bunker, so its position is relative to the bunker and the bags stay in front
    // of the slit whichever way the bunker is turned.
    b.child(sandbags("Bags", 0, -4.4, 0, 2));
    return b;
}

Obj helipad() {
    Obj h("Helipad");
    h.layer("Ground").pos({40, 0, 36});
    h.child(block("Pad", {0, 0.06, 0}, {20, 0.12, 20}, concrete(0.5, 0.5, 0.48), Nav::Walk));
    // The flat markings lie at slightly rising heights (0.125, 0.13, 0.14), since surfaces at one
    // height would flicker. The inner disc has the pad's colour and covers the yellow one except
    // for its rim, which leaves a ring.
    h.child(deco("Circle", {0, 0.125, 0}, {16, 0.01, 16}, plain(0.85, 0.72, 0.15), {}, "builtin/cylinder"));
    h.child(deco("Circle_Inner", {0, 0.13, 0}, {14.6, 0.01, 14.6}, plain(0.5, 0.5, 0.48), {},
                 "builtin/cylinder"));
    const Look white = plain(0.92, 0.92, 0.9);
    // The uprights' inner edges are 1.75 m from the middle, exactly the ends of the 3.5 m bar, so
    // the three pieces join without overlapping at one height.
    h.child(deco("H_Left", {-2.2, 0.14, 0}, {0.9, 0.01, 6}, white));
    h.child(deco("H_Right", {2.2, 0.14, 0}, {0.9, 0.01, 6}, white));
    h.child(deco("H_Bar", {0, 0.14, 0}, {3.5, 0.01, 0.9}, white));
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees on a 9.3 m circle, inside the pad's half width of 10. Sine gives x,
        // so light 0 is due north and light 2 due east.
        const double a = i * 3.14159265358979 / 4;
        h.child(deco(n("Light", i), {9.3 * std::sin(a), 0.2, 9.3 * std::cos(a)}, {0.25, 0.2, 0.25},
                     glow(1, 0.85, 0.2), {}, "builtin/sphere"));
    }
    h.child(block("Windsock_Pole", {11, 2.5, 11}, {0.12, 5, 0.12}, steel(0.7, 0.7, 0.7), Nav::None));
    h.child(deco("Windsock", {11.7, 4.8, 11}, {0.35, 1.4, 0.35}, plain(0.95, 0.45, 0.1), {0, 0, 75},
                 "builtin/cone"));
    return h;
}

Obj vehicle_yard() {
    Obj y("Vehicle_Yard");
    // The apron's top is at 0.06, the height at which the vehicles below are placed; changing its
    // thickness means moving them too.
    y.child(block("Apron", {16, 0.03, 21}, {26, 0.06, 20}, concrete(0.6, 0.6, 0.57), Nav::Walk));
    const Look paint{mat::kSteel, J(), "metal"};
    y.child(prop("Truck_1", mesh::kTruck, {8, 0.06, 16}, 0, paint, {0, 1.6, 0}, {2.6, 3.2, 7}));
    y.child(prop("Truck_2", mesh::kTruck, {13, 0.06, 16}, 3, paint, {0, 1.6, 0}, {2.6, 3.2, 7}));
    y.child(prop("Truck_3", mesh::kTruck, {18, 0.06, 16}, -2, paint, {0, 1.6, 0}, {2.6, 3.2, 7}));
    y.child(prop("Jeep_1", mesh::kJeep, {10, 0.06, 27}, 90, paint, {0, 0.9, 0}, {1.9, 1.8, 4}));
    y.child(prop("Jeep_2", mesh::kJeep, {16, 0.06, 27.5}, 80, paint, {0, 0.9, 0}, {1.9, 1.8, 4}));
    y.child(prop("Fuel_Tank", mesh::kFuelTank, {26, 0.06, 24}, 0, paint, {0, 1.5, 0}, {2.6, 3.0, 7.4}));
    y.child(drums("Drums", 23, 14, color(0.2, 0.3, 0.6)));
    y.child(crate_stack("Spares", 26, 13, 0, 2, 1));
    return y;
}

Obj enemy_base() {
    const std::string path = "Map/Base";
    Obj b("Base");
    b.child(block("Barracks_Apron", {-46, 0.03, 26}, {34, 0.06, 40}, concrete(0.62, 0.61, 0.58), Nav::Walk));
    // The barracks are 12 m apart and 8 m deep, so a 4 m lane stays between them.
    b.child(barracks("Barracks_1", -46, 14));
    b.child(barracks("Barracks_2", -46, 26));
    b.child(barracks("Barracks_3", -46, 38));
    b.child(helipad());
    b.child(vehicle_yard());
    b.child(bunker("Bunker_1", -12, 40, 0));
    b.child(bunker("Bunker_2", 58, 16, -90));
    b.child(bunker("Bunker_3", 12, 48, 0));
    b.child(block("Mast", {0, 8, 54}, {0.4, 16, 0.4}, steel(0.6, 0.2, 0.15), Nav::None));
    b.child(block("Mast_Base", {0, 0.5, 54}, {2.4, 1.0, 2.4}, kSlab));
    b.child(deco("Mast_Beacon", {0, 16.2, 54}, {0.5, 0.5, 0.5}, glow(1, 0.1, 0.05), {}, "builtin/sphere"));
    b.child(sandbags("Sandbags_Gate_West", -6, 8, 0, 2));
    b.child(sandbags("Sandbags_Gate_East", 22, 6, 10, 2));
    b.child(sandbags("Sandbags_Helipad", 28, 30, 90, 3));
    b.child(crate_stack("Crates_1", -22, 12, 10, 2, 2));
    b.child(crate_stack("Crates_2", 32, 50, 0, 3, 2));
    b.child(crate_stack("Crates_3", -4, 28, -20, 2, 1));
    b.child(ammo_pile("Ammo_1", -26, 30, 0));
    b.child(ammo_pile("Ammo_2", 4, 36, 40));
    b.child(drums("Drums_1", 52, 52, color(0.62, 0.16, 0.1)));
    b.child(container("Container_1", 56, 4.5, 0, color(0.25, 0.43, 0.3)));
    b.child(container("Container_2", -48, 55, 0, color(0.58, 0.27, 0.17)));
    b.child(tower("Tower_NW", path, -64, 54, -45));
    b.child(tower("Tower_NE", path, 64, 54, 45));
    return b;
}

Obj lamps() {
    Obj l("Lamps");
    // Each row is x, z and yaw; a yaw of 0 makes the lamp reach north, 90 east and 180 south.
    const double spots[][3] = {{-12, -4, 180}, {12, 4, 0},   {-30, -40, 90}, {10, -36, -90}, {34, -12, 180},
                               {-28, 20, -90}, {30, 20, 90}, {2, 44, 180},   {52, 44, -90}};
    int i = 0;
    for (const auto& s : spots) l.child(lamp(n("Lamp", i++), s[0], s[1], s[2]));
    return l;
}

}  // namespace

Obj build_map() {
    Obj map("Map");
    map.inactive();
    // The slab is 1 m thick and centred at -0.5, so its top is the height 0 that the rest is
    // measured from. It extends 4 m beyond the outer faces of the walls.
    map.child(block("Ground", {0, -0.5, 0}, {150, 1, 130}, {mat::kGround, J(), ""}, Nav::Walk));
    map.child(perimeter());
    map.child(storage_area());
    map.child(enemy_base());
    map.child(lamps());
    map.child(build_land());
    // Called last, so that it gets a map with all its areas already in place.
    add_map_effects(map);
    return map;
}

Obj build_environment() {
    Obj env("Environment");
    J settings = J::object();
    // Blue from above, warm sand bounce from below; a low afternoon sun from the south-east.
    settings["ambient"] = color(0.62, 0.7, 0.82);
    settings["ambient_ground"] = color(0.62, 0.54, 0.42);
    settings["exposure"] = num(0.8);
    settings["fog"] = true;
    settings["fog_color"] = color(0.8, 0.8, 0.77);
    // The compound's diagonal is about 184 m, so even its far corners lie well short of fog_end.
    settings["fog_start"] = 60;
    settings["fog_end"] = 520;
    settings["sky_top"] = color(0.22, 0.42, 0.74);
    settings["sky_horizon"] = color(0.62, 0.74, 0.86);
    settings["sky_bottom"] = color(0.6, 0.56, 0.48);
    settings["clouds"] = num(0.45);
    settings["sun_size"] = num(0.7);
    settings["haze"] = num(7);
    env.comp("RenderSettings", settings);
    J sun = J::object();
    sun["type"] = "Directional";
    sun["color"] = color(1, 0.93, 0.8);
    sun["intensity"] = num(1.9);
    env.child(Obj("Sun").rot({38, -35, 0}).comp("Light", sun));
    return env;
}

void add_materials(Files& files) {
    // Each surface: its colour picture and normal map from one generated height
    // field, projected from the world at `metres` per repeat so boxes of any size
    // keep the same grain. Sizes stay small (a phone holds them all in about 3 MB).
    auto surface = [&](const char* path, const char* kind, int size, double metres, const J& a, const J& b,
                       int seed, double bumps, double glint) {
        // The picture and the normal map get the same kind, size and seed, so the bumps fall on
        // the pattern they belong to; changing one alone would pull them apart.
        J colours = J::object();
        colours["procedural"] = kind;
        colours["size"] = size;
        colours["color_a"] = a;
        colours["color_b"] = b;
        colours["seed"] = seed;
        J normals = J::object();
        normals["procedural"] = kind;
        normals["size"] = size;
        normals["seed"] = seed;
        normals["normal"] = num(bumps);
        J m = J::object();
        m["texture"] = colours;
        m["normal_map"] = normals;
        m["world_uv"] = num(metres);
        m["specular"] = num(glint);
        files.add(path, m);
    };
    // Size over metres sets the sharpness: the ground has 256 pixels over 9 m, about 28 per metre,
    // the sandbags 128 over 1.2 m, about 107. The ground carries its own colours here, as
    // build_map gives it no paint; the other surfaces have white as their first colour.
    surface(mat::kGround, "sand", 256, 9, color(0.72, 0.62, 0.46), color(0.58, 0.49, 0.36), 3, 1.2, 0.03);
    surface(mat::kConcrete, "concrete", 256, 4, color(1, 1, 1), color(0.72, 0.71, 0.68), 5, 1.0, 0.08);
    surface(mat::kMetal, "corrugated", 128, 2, color(1, 1, 1), color(0.78, 0.64, 0.52), 7, 2.5, 0.35);
    surface(mat::kWood, "planks", 128, 1.6, color(1, 1, 1), color(0.62, 0.56, 0.48), 11, 1.5, 0.05);
    surface(mat::kSand, "sandbag", 128, 1.2, color(1, 1, 1), color(0.78, 0.74, 0.64), 9, 1.5, 0.02);
    surface(mat::kSteel, "painted_steel", 256, 3, color(1, 1, 1), color(0.5, 0.46, 0.4), 13, 1.0, 0.4);
    surface(mat::kCanvas, "canvas", 128, 1.5, color(1, 1, 1), color(0.7, 0.66, 0.58), 15, 1.2, 0.02);
}

}  // namespace levelgen
