#include "tools/levelgen/land.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "tools/levelgen/geometry.h"

namespace levelgen {

namespace {

// The terrain reaches this far from the centre; fog hides its edge long before.
constexpr double kReach = 900;
constexpr double kCell = 30;
// The compound's ground slab: the terrain starts at its edges.
constexpr double kSlabX = 75, kSlabZ = 65;

double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Rolling dunes close by, hills further out; flat at the slab's edge so it meets the ground.
double height(double x, double z) {
    const double out = std::max(std::abs(x) - kSlabX, std::abs(z) - kSlabZ);
    if (out <= 0) return -0.05;
    const double dunes = 2.2 * std::sin(x * 0.045 + std::sin(z * 0.02) * 2) * std::cos(z * 0.038 - x * 0.01) +
                         1.2 * std::sin((x + z) * 0.09);
    const double hills = 38 * (0.5 + 0.5 * std::sin(x * 0.0061 + 1.3) * std::cos(z * 0.0047 - 0.4)) +
                         18 * std::sin(z * 0.013 + x * 0.004) * std::sin(x * 0.011);
    return smooth(0, 60, out) * (dunes + 2.5) + smooth(120, 520, out) * std::max(hills, 0.0) - 0.05;
}

}  // namespace

void add_land(Files& files) {
    J vertices = J::array(), triangles = J::array();
    const int n = static_cast<int>(2 * kReach / kCell);
    std::map<std::pair<int, int>, int> made;
    auto corner = [&](int i, int j) {
        if (auto it = made.find({i, j}); it != made.end()) return it->second;
        // The inner ring of corners lies on the slab's edge, so no gap shows under the wall.
        double x = -kReach + i * kCell, z = -kReach + j * kCell;
        x = std::abs(x) < kSlabX + kCell ? std::clamp(x, -kSlabX, kSlabX) : x;
        z = std::abs(z) < kSlabZ + kCell ? std::clamp(z, -kSlabZ, kSlabZ) : z;
        vertices.push_back(vec({x, height(x, z), z}));
        return made[{i, j}] = static_cast<int>(vertices.size()) - 1;
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x0 = -kReach + i * kCell, z0 = -kReach + j * kCell;
            // Cells wholly over the compound's slab are left out.
            if (x0 >= -kSlabX - kCell && x0 + kCell <= kSlabX + kCell && z0 >= -kSlabZ - kCell &&
                z0 + kCell <= kSlabZ + kCell)
                continue;
            const int a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j + 1), d = corner(i + 1, j);
            // Clockwise seen from above.
            for (int v : {a, b, c, a, c, d}) triangles.push_back(v);
        }
    }
    J mesh = J::object();
    mesh["vertices"] = vertices;
    mesh["triangles"] = triangles;
    files.add(kLandMesh, mesh);
}

Obj build_land() {
    Obj land("Land");
    land.layer("Ground");
    J renderer = J::object();
    renderer["mesh"] = kLandMesh;
    renderer["material"] = mat::kGround;
    renderer["is_static"] = true;
    land.child(Obj("Terrain").layer("Ground").comp("MeshRenderer", renderer));
    // Far structures on the rises: ruined walls, a water tower, a mast, a hamlet.
    const Look ruin = concrete(0.72, 0.66, 0.56), dark = concrete(0.5, 0.47, 0.42);
    auto on_ground = [&](const std::string& name, double x, double z, const V3& size, const Look& look,
                         double yaw = 0) {
        return deco(name, {x, height(x, z) + size.y / 2 - 0.3, z}, size, look, {0, yaw, 0});
    };
    int k = 0;
    const double hamlet[][4] = {{-230, 260, 10, 0},  {-214, 272, 8, 15},  {-245, 282, 12, -10},
                                {-200, 250, 7, 30},  {310, -180, 9, 5},   {326, -196, 11, -20},
                                {300, -205, 7, 40},  {-340, -150, 14, 0}, {-322, -132, 8, 25}};
    for (const auto& h : hamlet) {
        land.child(on_ground("House_" + std::to_string(k), h[0], h[1], {h[2], h[2] * 0.45, h[2] * 0.8},
                             k % 2 ? ruin : dark, h[3]));
        ++k;
    }
    land.child(on_ground("Ruin_Wall_0", 150, 210, {26, 3.5, 1}, dark, 20));
    land.child(on_ground("Ruin_Wall_1", 162, 226, {1, 2.5, 14}, dark, 20));
    land.child(on_ground("Ruin_Wall_2", -170, -200, {30, 2.2, 1}, ruin, -35));
    const double tx = 260, tz = 150, base = height(tx, tz);
    for (double a : {-2.0, 2.0}) {
        for (double b : {-2.0, 2.0})
            land.child(deco("Water_Tower_Leg_" + std::to_string(k++), {tx + a, base + 7, tz + b}, {0.5, 14, 0.5},
                            steel(0.45, 0.45, 0.42)));
    }
    land.child(deco("Water_Tower_Tank", {tx, base + 16, tz}, {7, 5, 7}, steel(0.6, 0.58, 0.52), {},
                    "builtin/cylinder"));
    const double mx = -120, mz = 420;
    land.child(deco("Far_Mast", {mx, height(mx, mz) + 30, mz}, {0.8, 60, 0.8}, steel(0.7, 0.25, 0.2)));
    return land;
}

}  // namespace levelgen
