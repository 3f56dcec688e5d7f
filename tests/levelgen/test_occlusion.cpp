// Baked ambient occlusion on small object trees: a crate on the ground, one
// against a wall, one in the air, and pieces that take none.
#include <gtest/gtest.h>

#include "tools/levelgen/geometry.h"
#include "tools/levelgen/occlusion.h"

namespace {

using levelgen::J;
using levelgen::V3;

const levelgen::Look kStone = levelgen::concrete(0.6, 0.6, 0.6);

// The occlusion written on the `index`-th child's renderer.
J corners(const J& root, size_t index) {
    return root["children"][index]["components"][0]["fields"].value("occlusion", J());
}

double bottom(const J& c, bool plus_x) {
    double v = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(i & 2) && bool(i & 1) == plus_x) v += c[i].get<double>() / 2;
    }
    return v;
}

TEST(Occlusion, CornersDarkenWhereTheSkyIsBlocked) {
    levelgen::Obj map("Map");
    map.child(levelgen::block("Ground", {0, -0.5, 0}, {20, 1, 20}, kStone, levelgen::Nav::Walk));
    map.child(levelgen::block("Crate", {-4, 0.5, 0}, {1, 1, 1}, kStone));
    map.child(levelgen::block("Wall", {4, 1.5, 0}, {0.4, 3, 6}, kStone));
    map.child(levelgen::block("Against", {3.3, 0.5, 0}, {1, 1, 1}, kStone));
    map.child(levelgen::block("Aloft", {-4, 30, 0}, {1, 1, 1}, kStone));
    map.child(levelgen::deco("Trim", {0, 40, 0}, {1, 1, 1}, kStone, {}, "builtin/cylinder"));
    J root = map.json();
    levelgen::bake_occlusion(root);

    const J crate = corners(root, 1);
    ASSERT_EQ(crate.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const double v = crate[i].get<double>();
        if (i & 2) {
            EXPECT_GT(v, 0.95) << "top corner " << i << " sees the whole sky";
        } else {
            EXPECT_LT(v, 0.85) << "bottom corner " << i << " has the ground beside it";
            EXPECT_GT(v, 0.4) << "bottom corner " << i << ": dimmed, not black";
        }
    }
    // Pressed against the wall (at +x), the crate's wall side is darker than its open side.
    const J against = corners(root, 3);
    EXPECT_LT(bottom(against, true), bottom(against, false) - 0.05);
    EXPECT_LT(against[3].get<double>(), crate[3].get<double>() - 0.05) << "a top corner in the wall's lee";
    // Nothing within reach of the box in the air.
    for (const J& v : corners(root, 4)) EXPECT_EQ(v.get<double>(), 1.0);
    // Only static boxes take it: the cylinder's renderer is left as it was.
    EXPECT_TRUE(corners(root, 5).is_null());
}

// Two walls overlapping at a corner: the end of one buried in the other is hidden, not dark, so the
// long wall's top does not darken along its whole length toward that end.
TEST(Occlusion, AFaceBuriedInAnotherBoxCountsForNothing) {
    levelgen::Obj map("Map");
    map.child(levelgen::block("Ground", {0, -0.5, 0}, {40, 1, 40}, kStone, levelgen::Nav::Walk));
    map.child(levelgen::block("Long", {0, 2, 0}, {20, 4, 0.5}, kStone));
    map.child(levelgen::block("Cross", {9.9, 2, 0}, {0.5, 4, 10}, kStone));
    J root = map.json();
    levelgen::bake_occlusion(root);
    const J c = corners(root, 1);
    ASSERT_EQ(c.size(), 8u);
    for (int i : {3, 7}) EXPECT_GT(c[i].get<double>(), 0.75) << "top corner " << i << " at the crossing";
    for (int i : {2, 6}) EXPECT_GT(c[i].get<double>(), 0.95) << "top corner " << i << " in the open";
    // Its buried foot there keeps the dark foot of the open end: no brightening along the wall.
    for (int i : {1, 5}) EXPECT_NEAR(c[i].get<double>(), c[0].get<double>(), 0.03) << "bottom corner " << i;
}

TEST(Occlusion, FollowsTheTurnAndTheParentsPlacement) {
    // The crate stands against the wall only through its parent's placement, and is turned a
    // quarter: the engine turns its own +z to the world's +x, so its +z corners face the wall.
    levelgen::Obj map("Map");
    map.child(levelgen::block("Ground", {0, -0.5, 0}, {20, 1, 20}, kStone, levelgen::Nav::Walk));
    map.child(levelgen::block("Wall", {4, 1.5, 0}, {0.4, 3, 6}, kStone));
    levelgen::Obj group("Group");
    group.pos({3.3, 0, 0});
    group.child(levelgen::block("Against", {0, 0.5, 0}, {1, 1, 1}, kStone, levelgen::Nav::Block, 90));
    map.child(std::move(group));
    J root = map.json();
    levelgen::bake_occlusion(root);
    const J c = root["children"][2]["children"][0]["components"][0]["fields"]["occlusion"];
    ASSERT_EQ(c.size(), 8u);
    double toward = 0, away = 0;
    for (int i = 0; i < 8; ++i) (i & 4 ? toward : away) += c[i].get<double>() / 4;
    EXPECT_LT(toward, away - 0.05) << "the corners toward the wall";
}

}  // namespace
