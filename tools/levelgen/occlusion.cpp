#include "tools/levelgen/occlusion.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace levelgen {

namespace {

using glm::dmat4;
using glm::dvec3;
using glm::dvec4;

// Rays from each corner reach this far: further blockers leave the sky's light alone.
constexpr double kReach = 2.5;
constexpr int kRays = 64;
// How much of the light a fully blocked corner loses: never quite black, the bounce remains.
constexpr double kStrength = 0.7;

struct Box {
    dmat4 to_local;  // world to the unit cube (-0.5..0.5)
    dvec3 lo, hi;    // its bounds in the world
};

struct Receiver {
    J* fields;
    dmat4 world;  // the unit cube to the world
    size_t box;   // its own entry among the blockers
};

dvec3 read3(const J& v, dvec3 fallback) {
    if (!v.is_array() || v.size() != 3) return fallback;
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

// Placement as the engine composes it: translate, then yaw * pitch * roll, then scale.
dmat4 local_matrix(const J& object) {
    if (!object.contains("transform")) return dmat4(1.0);
    const J& t = object["transform"];
    const dvec3 p = read3(t.value("position", J()), {0, 0, 0});
    const dvec3 r = glm::radians(read3(t.value("rotation", J()), {0, 0, 0}));
    const dvec3 s = read3(t.value("scale", J()), {1, 1, 1});
    const glm::dquat q = glm::angleAxis(r.y, dvec3(0, 1, 0)) * glm::angleAxis(r.x, dvec3(1, 0, 0)) *
                         glm::angleAxis(r.z, dvec3(0, 0, 1));
    return glm::translate(dmat4(1.0), p) * glm::mat4_cast(q) * glm::scale(dmat4(1.0), s);
}

Box make_box(const dmat4& world) {
    Box b{glm::inverse(world), dvec3(std::numeric_limits<double>::max()), dvec3(-std::numeric_limits<double>::max())};
    for (int i = 0; i < 8; ++i) {
        const dvec3 c = dvec3(world * dvec4(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5, 1));
        b.lo = glm::min(b.lo, c);
        b.hi = glm::max(b.hi, c);
    }
    return b;
}

void collect(J& object, const dmat4& parent, std::vector<Box>& boxes, std::vector<Receiver>& receivers) {
    const dmat4 world = parent * local_matrix(object);
    if (object.contains("components")) {
        bool drawn = false;
        for (J& c : object["components"]) {
            if (c.value("type", "") != "MeshRenderer" || !c.contains("fields")) continue;
            J& f = c["fields"];
            if (!f.value("is_static", false)) continue;
            drawn = true;
            if (f.value("mesh", "") == "builtin/box") {
                receivers.push_back({&f, world, boxes.size()});
                boxes.push_back(make_box(world));
            }
        }
        // A static prop blocks the sky with its collider's box.
        for (J& c : object["components"]) {
            if (!drawn || c.value("type", "") != "BoxCollider" || !c.contains("fields")) continue;
            const J& f = c["fields"];
            if (!f.contains("size")) continue;
            const dvec3 centre = read3(f.value("center", J()), {0, 0, 0});
            boxes.push_back(make_box(world * glm::translate(dmat4(1.0), centre) *
                                     glm::scale(dmat4(1.0), read3(f["size"], {1, 1, 1}))));
        }
    }
    if (object.contains("children")) {
        for (J& child : object["children"]) collect(child, world, boxes, receivers);
    }
}

// Distance along the ray to the box (0 when the origin is inside), or none.
double hit(const Box& b, const dvec3& origin, const dvec3& dir) {
    const dvec3 o = dvec3(b.to_local * dvec4(origin, 1));
    const dvec3 d = glm::dmat3(b.to_local) * dir;
    double enter = -std::numeric_limits<double>::max(), leave = std::numeric_limits<double>::max();
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12) {
            if (o[a] < -0.5 || o[a] > 0.5) return -1;
            continue;
        }
        double t0 = (-0.5 - o[a]) / d[a], t1 = (0.5 - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (leave < 0 || enter > leave) return -1;
    return std::max(enter, 0.0);
}

bool inside(const Box& b, const dvec3& p) {
    const dvec3 o = dvec3(b.to_local * dvec4(p, 1));
    return std::abs(o.x) < 0.5 && std::abs(o.y) < 0.5 && std::abs(o.z) < 0.5;
}

double distance_to(const Box& b, const dvec3& p) {
    return glm::length(glm::max(glm::max(b.lo - p, p - b.hi), dvec3(0)));
}

std::vector<dvec3> directions() {
    // Evenly over the sphere (a Fibonacci spiral): the same rays every run.
    std::vector<dvec3> out;
    const double golden = 3.14159265358979 * (3 - std::sqrt(5.0));
    for (int i = 0; i < kRays; ++i) {
        const double y = 1 - 2 * (i + 0.5) / kRays, r = std::sqrt(1 - y * y), a = golden * i;
        out.push_back({std::cos(a) * r, y, std::sin(a) * r});
    }
    return out;
}

// How open the sky is over the hemisphere of `normal` at `p`, cosine-weighted, nearer blockers
// darker; negative when `p` is inside another box (that face is hidden there: walls overlapping
// at a corner must not darken the whole wall they blend over).
double openness(const dvec3& p, const dvec3& normal, const std::vector<Box>& boxes, size_t self,
                const std::vector<dvec3>& rays) {
    std::vector<size_t> near;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == self || distance_to(boxes[i], p) >= kReach) continue;
        if (inside(boxes[i], p)) return -1;
        near.push_back(i);
    }
    double total = 0, blocked = 0;
    for (const dvec3& d : rays) {
        const double w = glm::dot(d, normal);
        if (w <= 0.05) continue;
        total += w;
        double nearest = kReach;
        for (size_t i : near) {
            const double t = hit(boxes[i], p, d);
            if (t >= 0 && t < nearest) nearest = t;
        }
        blocked += w * (1 - nearest / kReach);
    }
    return total > 0 ? 1 - blocked / total : 1;
}

}  // namespace

void bake_occlusion(J& root) {
    std::vector<Box> boxes;
    std::vector<Receiver> receivers;
    collect(root, dmat4(1.0), boxes, receivers);
    const std::vector<dvec3> rays = directions();
    for (const Receiver& r : receivers) {
        const glm::dmat3 axes(r.world);
        double open[8];
        for (int i = 0; i < 8; ++i) {
            const dvec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const dvec3 corner = dvec3(r.world * dvec4(sign * 0.5, 1));
            // Each face meeting at the corner, looked at from just off it and just inside its edges;
            // the faces underneath and those buried in another box are never seen.
            double sum = 0;
            int faces = 0;
            for (int a = 0; a < 3; ++a) {
                dvec3 local(0);
                local[a] = sign[a];
                const dvec3 n = glm::normalize(glm::transpose(glm::inverse(axes)) * local);
                if (n.y < -0.7) continue;
                dvec3 inward(0);
                for (int b = 0; b < 3; ++b) {
                    if (b != a) inward -= glm::normalize(axes[b]) * sign[b];
                }
                const dvec3 p = corner + n * 0.02 + inward * 0.02;
                const double seen = openness(p, n, boxes, r.box, rays);
                if (seen < 0) continue;
                sum += seen;
                ++faces;
            }
            open[i] = faces ? sum / faces : -1;
        }
        // A hidden corner takes what its level's seen corners have (so a wall whose end is buried
        // keeps the dark foot it has elsewhere), else what any seen corner has, else open.
        double level[2] = {0, 0}, any = 0;
        int level_count[2] = {0, 0}, any_count = 0;
        for (int i = 0; i < 8; ++i) {
            if (open[i] < 0) continue;
            level[(i >> 1) & 1] += open[i], ++level_count[(i >> 1) & 1];
            any += open[i], ++any_count;
        }
        J corners = J::array();
        for (int i = 0; i < 8; ++i) {
            const int l = (i >> 1) & 1;
            const double o = open[i] >= 0       ? open[i]
                             : level_count[l]   ? level[l] / level_count[l]
                             : any_count        ? any / any_count
                                                : 1;
            corners.push_back(num(std::round((1 - kStrength * (1 - o)) * 100) / 100));
        }
        (*r.fields)["occlusion"] = corners;
    }
}

}  // namespace levelgen
