/*
 * Tests NavMesh by itself, with no world or agents: building from triangles, nearest-point and
 * path queries, area masks and costs, and the serialized form. The fixtures build a small mesh for
 * each test, and the tests query it at points whose answers follow from the geometry and the agent
 * radius. A path query reports through both its return value and the path's status, since a
 * partial path also counts as found. Builds and deserialization refuse bad input by throwing
 * NavBuildError.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "nav_scene.h"

using engine::NavGeometry;
using engine::NavMesh;
using engine::NavPath;
using engine::NavPathStatus;
using engine::Vec3;

namespace {

// Every point along the path, a few centimetres apart.
std::vector<Vec3> walk(const NavPath& path) {
    std::vector<Vec3> points;
    // Starts at the second corner, so a path with fewer than two corners yields no points.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        // At least one step, so two equal corners don't divide by zero. The count is rounded down,
        // which makes the spacing a little wider than 5 cm: 0.12 m gives 2 steps of 6 cm.
        const int n = std::max(1, static_cast<int>(glm::distance(a, b) / 0.05f));
        for (int k = 0; k <= n; ++k)
            points.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(n)));
    }
    return points;
}

struct WalledMesh : ::testing::Test {
    test::Wall wall;
    // Declared after the wall because its initializer reads it.
    std::unique_ptr<NavMesh> mesh = NavMesh::build(test::walled_ground(wall), test::test_settings());
};

TEST_F(WalledMesh, PathGoesRoundTheWallThroughTheGapAndKeepsClearOfIt) {
    NavPath path;
    ASSERT_TRUE(mesh->find_path({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Two corners would be a straight line through the wall; going round needs at least one bend.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 0, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.05f);
    // Round the end of the wall at x = 6: at least 2 * sqrt(6^2 + 5^2).
    EXPECT_GT(path.length(), 2 * std::sqrt(36.0f + 25.0f) - 0.1f);
    float furthest_x = -100;
    for (const Vec3& p : walk(path)) {
        // Checks points between the corners too, since a segment can cut through the wall while
        // both its ends are clear. The margin stays under the 0.3 m agent radius to allow for cell
        // rounding.
        EXPECT_FALSE(wall.contains(p, 0.25f)) << "through the wall at " << p.x << ", " << p.z;
        furthest_x = std::max(furthest_x, p.x);
    }
    EXPECT_GT(furthest_x, 6.0f);
}

TEST_F(WalledMesh, StraightWhereNothingIsInTheWay) {
    NavPath path;
    ASSERT_TRUE(mesh->find_path({-8, 0, -5}, {8, 0, -5}, path));
    // The 16 m line crosses several tiles, and the seams between them must not show up as extra
    // corners.
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), 16, 0.1f);
}

TEST_F(WalledMesh, NearestPointIsExplicitAboutFindingNone) {
    struct Case {
        const char* what;
        Vec3 point;
        float max_distance;
        bool found;
        Vec3 expected;
        // Slightly more than one 0.2 m cell, the precision a mesh edge can be expected to have.
        float tolerance = 0.25f;
    };
    // The expected numbers come from the geometry less the agent radius. The ground ends at 10, so
    // the mesh ends near 9.7 or up to a few cells further in, hence 9.4 with a wider tolerance.
    // The wall is 0.5 m deep on either side of its centre, so the nearest standing room is at 0.5
    // + 0.3 = 0.8.
    const Case cases[] = {
        {"on the ground", {3, 0, -5}, 1, true, {3, 0, -5}},
        {"above the ground within reach", {3, 1.5f, -5}, 2, true, {3, 0, -5}},
        {"above the ground out of reach", {3, 1.5f, -5}, 1, false, {}},
        {"past the edge within reach", {11, 0, -5}, 2, true, {9.4f, 0, -5}, 0.35f},
        {"past the edge out of reach", {13, 0, -5}, 2, false, {}},
        {"inside the wall: the nearest point beside it", {3, 0, 0}, 2, true, {3, 0, -0.8f}},
        {"far below everything", {0, -50, 0}, 5, false, {}},
        {"negative distance", {3, 0, -5}, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = mesh->sample_position(c.point, c.max_distance);
        ASSERT_EQ(hit.has_value(), c.found);
        // Cases that expect no hit end here; the assertion above has already checked that this is
        // one of them.
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(hit->position.y, c.expected.y, c.tolerance);
        // Which side of the wall is a matter of distance; only its depth matters.
        EXPECT_NEAR(std::abs(hit->position.z), std::abs(c.expected.z), c.tolerance);
        // The distance is measured in three dimensions from the queried point, so 1.5 m above the
        // ground counts as 1.5 and not as 0.
        EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-3f);
        EXPECT_LE(hit->distance, c.max_distance);
    }
}

TEST_F(WalledMesh, NoPathFromOrToWhereThereIsNoMesh) {
    NavPath path;
    path.corners = {Vec3(1), Vec3(2)};  // stale content is cleared
    // The destination is off the mesh here, the start in the last query. Either one fails the
    // whole query instead of giving a partial path.
    EXPECT_FALSE(mesh->find_path({0, 0, -5}, {0, -30, 40}, path));
    EXPECT_EQ(path.status, NavPathStatus::None);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(mesh->find_path({40, 0, 40}, {0, 0, 5}, path));
}

// Two squares of ground side by side in different areas, and an island.
struct AreaMesh : ::testing::Test {
    // Runs while the mesh member is being initialised, so it must not read that member. The first
    // two squares share the edge at x = 5 and can be walked as one; the third starts at z = 18, 13
    // m beyond the ground.
    std::unique_ptr<NavMesh> build() {
        NavGeometry g;
        test::add_ground(g, 5, 0, 0, 0);   // x -5..5
        test::add_ground(g, 5, 3, 10, 0);  // x 5..15, area 3
        test::add_ground(g, 2, 0, 0, 20);  // an island nothing reaches
        return NavMesh::build(g, test::test_settings());
    }
    std::unique_ptr<NavMesh> mesh = build();
};

TEST_F(AreaMesh, MasksKeepQueriesOffExcludedAreas) {
    // Bit n of a mask admits area n.
    const uint32_t ground_only = 1u << 0;
    auto on_area3 = mesh->sample_position({12, 0, 0}, 1, engine::kAllNavAreas);
    ASSERT_TRUE(on_area3);
    EXPECT_EQ(on_area3->area, 3);
    // The nearest ground of area 0 is 7 m away, far outside the 1 m reach, so the mask leaves
    // nothing to find.
    EXPECT_FALSE(mesh->sample_position({12, 0, 0}, 1, ground_only));
    EXPECT_FALSE(mesh->sample_position({0, 0, 0}, 1, 1u << 3));
    // An empty mask admits no area at all; it doesn't mean no filter.
    EXPECT_FALSE(mesh->sample_position({0, 0, 0}, 1, 0));

    NavPath path;
    ASSERT_TRUE(mesh->find_path({0, 0, 0}, {12, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Without area 3 the far square is not even a place to go to.
    EXPECT_FALSE(mesh->find_path({0, 0, 0}, {12, 0, 0}, path, ground_only));
}

TEST_F(AreaMesh, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    NavPath path;
    // Returns true although the island can't be reached: both ends are on the mesh, and the status
    // tells a partial path from a complete one.
    ASSERT_TRUE(mesh->find_path({0, 0, 0}, {0, 0, 20}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_NEAR(path.corners.back().z, 4.7f, 0.3f);  // the near edge of the ground, less the agent radius
}

TEST(NavMeshCost, PathsPreferCheaperAreas) {
    // A strip of area 1 straight across, with area 0 ground round it.
    NavGeometry g;
    test::add_ground(g, 10, 0);
    g.add_box(glm::mat4(1), {0, -0.05f, 0}, {20, 0.2f, 4}, 1);  // its top, 5 cm up, is the strip
    auto mesh = NavMesh::build(g, test::test_settings());
    NavPath path;
    ASSERT_TRUE(mesh->find_path({0, 0, -8}, {0, 0, 8}, path));
    // Measured before the cost is raised, as the baseline for the second query.
    const float straight = path.length();
    EXPECT_NEAR(straight, 16, 0.3f);
    // Costs are applied at query time, so the mesh that is already built answers differently
    // without a rebuild.
    mesh->set_area_cost(1, 100);
    EXPECT_FLOAT_EQ(mesh->area_cost(1), 100);
    ASSERT_TRUE(mesh->find_path({0, 0, -8}, {0, 0, 8}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GT(path.length(), straight + 1);  // round the ends of the strip, not over it
}

TEST(NavMeshBuild, RefusesBadGeometryAndSettings) {
    struct Case {
        const char* what;
        // Damages one thing in input that is otherwise good, so a refusal can be put down to that
        // one thing.
        std::function<void(NavGeometry&, engine::NavBuildSettings&)> spoil;
    };
    const Case cases[] = {
        {"index past the last vertex", [](NavGeometry& g, auto&) { g.indices[4] = 99; }},
        {"index count not whole triangles", [](NavGeometry& g, auto&) { g.indices.pop_back(); }},
        {"missing area", [](NavGeometry& g, auto&) { g.areas.pop_back(); }},
        {"area out of range", [](NavGeometry& g, auto&) { g.areas[0] = 20; }},
        {"zero cell size", [](NavGeometry&, engine::NavBuildSettings& s) { s.cell_size = 0; }},
        {"tiny tiles", [](NavGeometry&, engine::NavBuildSettings& s) { s.tile_size = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh geometry and settings for each case, since the spoiling changes them in place.
        NavGeometry g;
        test::add_ground(g, 5);
        auto s = test::test_settings();
        c.spoil(g, s);
        EXPECT_THROW(NavMesh::build(g, s), engine::NavBuildError);
    }
}

TEST(NavMeshBuild, WalkableOnlyWhereFlatLowAndOpenEnough) {
    NavGeometry g;
    test::add_ground(g, 10);
    // A step low enough to climb, a crate too tall to climb, and a ramp too steep to walk.
    g.add_box(glm::mat4(1), {-5, 0.15f, 0}, {3, 0.3f, 3});
    g.add_box(glm::mat4(1), {0, 1.0f, 0}, {3, 2.0f, 3});
    // Rises 4 m over 2 m, about 63 degrees. Both triangles are wound to face up, so steepness is
    // what has to rule them out.
    g.add_triangle({4, 0, -1}, {4, 0, 1}, {6, 4, 1});
    g.add_triangle({4, 0, -1}, {6, 4, 1}, {6, 4, -1});
    auto mesh = NavMesh::build(g, test::test_settings());
    NavPath path;
    ASSERT_TRUE(mesh->find_path({-8, 0, 0}, {-5, 0.3f, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete) << "up the step";
    // The short reach keeps the ground 2 m below from being taken for the crate top.
    auto crate_top = mesh->sample_position({0, 2.0f, 0}, 0.3f);
    ASSERT_TRUE(crate_top) << "the top of the crate is ground of its own";
    ASSERT_TRUE(mesh->find_path({-8, 0, 0}, {0, 2.0f, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial) << "but nobody gets up there";
    // At x = 5.5 the ramp is (5.5 - 4) * 2 = 3 m high, so the query sits right on its surface and
    // still finds nothing.
    EXPECT_FALSE(mesh->sample_position({5.5f, 3, 0}, 0.5f)) << "the steep ramp is no ground";
}

// Agents stand where the mesh says: it must lie on the walked surfaces, not a cell above them
// (soldiers would hover), whatever the lowest point of the level happens to be.
TEST(NavMeshBuild, SurfaceLiesOnTheGroundNotACellAboveIt) {
    struct Surface {
        Vec3 at;
        float height;
        float below;  // how far under the surface the mesh may lie (a surface between cells)
    };
    const std::vector<Surface> surfaces = {
        {{-6, 0, -6}, 0.0f, 0.03f}, {{0, 0, 0}, 2.0f, 0.03f}, {{5, 0, 5}, 1.3f, 0.21f}};
    // The second round moves the bottom of the level to -0.73, which shifts the heights at which
    // cell boundaries fall if cells are counted from the lowest point.
    for (float lowest : {0.0f, -0.73f}) {
        NavGeometry g;
        test::add_ground(g, 10);
        g.add_box(glm::mat4(1), {0, 1.0f, 0}, {3, 2.0f, 3});
        g.add_box(glm::mat4(1), {5, 0.65f, 5}, {3, 1.3f, 3});
        // A box from y = -0.73 up to 0: its top is flush with the ground, so it lowers the level's
        // bounds without adding a surface at a new height.
        if (lowest < 0) g.add_box(glm::mat4(1), {-8, lowest / 2, 8}, {1, -lowest, 1});
        auto mesh = NavMesh::build(g, test::test_settings());
        for (const Surface& s : surfaces) {
            // Starts 0.4 m above the surface and reaches 1 m. From either box top the ground is
            // more than 1 m from the query, so a missing top can't be hidden by the ground below
            // it.
            auto p = mesh->sample_position({s.at.x, s.height + 0.4f, s.at.z}, 1.0f);
            ASSERT_TRUE(p) << "surface at " << s.height << ", lowest point " << lowest;
            // The upper limit is tight for all surfaces because hovering shows; lying under the
            // surface is allowed as far as each one states.
            EXPECT_LE(p->position.y, s.height + 0.02f) << "surface at " << s.height << ", lowest point " << lowest;
            EXPECT_GE(p->position.y, s.height - s.below) << "surface at " << s.height << ", lowest point " << lowest;
        }
    }
}

TEST(NavMeshData, SerializedMeshAnswersTheSameAndDamagedDataIsRefused) {
    auto mesh = NavMesh::build(test::walled_ground(), test::test_settings());
    const std::vector<uint8_t> bytes = mesh->serialize();
    auto copy = NavMesh::deserialize(bytes);
    EXPECT_EQ(copy->tile_count(), mesh->tile_count());
    EXPECT_EQ(copy->polygon_count(), mesh->polygon_count());
    NavPath a, b;
    ASSERT_TRUE(mesh->find_path({0, 0, -5}, {0, 0, 5}, a));
    ASSERT_TRUE(copy->find_path({0, 0, -5}, {0, 0, 5}, b));
    ASSERT_EQ(a.corners.size(), b.corners.size());
    // Compared exactly, since the copy holds the same data and has to give the same corners, not
    // just similar ones.
    for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);

    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_THROW(NavMesh::deserialize(cut), engine::NavBuildError);
    std::vector<uint8_t> wrong = bytes;
    // Inverts the first byte, so the data has its full length but no longer begins as it should.
    wrong[0] ^= 0xff;
    EXPECT_THROW(NavMesh::deserialize(wrong), engine::NavBuildError);
    EXPECT_THROW(NavMesh::deserialize({}), engine::NavBuildError);
}

}  // namespace
