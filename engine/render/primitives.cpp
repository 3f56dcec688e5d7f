/*
 * Builds stock shapes centred on the origin, using a MeshBuilder that settles the winding from an
 * outward direction. The round shapes hand lathe a profile to sweep about the Y axis, and the
 * cylinder and cone close their open ends with disc; the boxes and the plane are flat quads. Faces
 * that meet at a hard edge have separate vertices, since a vertex holds one normal.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::primitives {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A surface of revolution about Y from a profile of (radius, height) points,
// smooth-shaded along the profile's own normals.
void lathe(MeshBuilder& b, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    // Needs one normal for each profile point, and at least two points, since v divides by rows -
    // 1.
    const int rows = static_cast<int>(profile.size());
    std::vector<uint32_t> ids;
    for (int r = 0; r < rows; ++r) {
        // One vertex more than there are segments: the last stands where the first does but has u
        // = 1 instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float a = kTau * s / segments;
            float ca = std::sin(a), sa = std::cos(a);
            Vec3 p{profile[r].x * ca, profile[r].y, profile[r].x * sa};
            Vec3 n = glm::normalize(Vec3{normals[r].x * ca, normals[r].y, normals[r].x * sa});
            ids.push_back(
                b.vertex(p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)}));
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Each row holds segments + 1 ids, so with 8 segments row 1 starts at id 9.
            uint32_t a = ids[r * (segments + 1) + s], c = ids[r * (segments + 1) + s + 1];
            uint32_t d = ids[(r + 1) * (segments + 1) + s], e = ids[(r + 1) * (segments + 1) + s + 1];
            // The outward direction is taken at the middle of the quad, halfway between the two
            // rows' normals.
            float mid = kTau * (s + 0.5f) / segments;
            Vec2 n = glm::normalize(normals[r] + normals[r + 1]);
            Vec3 out{n.x * std::sin(mid), n.y, n.x * std::cos(mid)};
            // Where the profile meets the axis one triangle of the quad has no area: leave it out.
            if (profile[r].x > 0) b.triangle(a, c, e, out);
            if (profile[r + 1].x > 0) b.triangle(a, e, d, out);
        }
    }
}

void disc(MeshBuilder& b, float y, float radius, const Vec3& normal, int segments) {
    uint32_t centre = b.vertex({0, y, 0}, normal, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
        float a = kTau * s / segments;
        float x = std::sin(a), z = std::cos(a);
        // The rim maps to a circle inside the texture's square: x = 1, z = 0 gives uv (1, 0.5).
        rim.push_back(b.vertex({x * radius, y, z * radius}, normal, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
    }
    for (int s = 0; s < segments; ++s) b.triangle(centre, rim[s], rim[s + 1], normal);
}

}  // namespace

Mesh box() {
    MeshBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0};
            n[axis] = sign;
            // Two axes spanning the face.
            Vec3 u{0, 0, 0}, v{0, 0, 0};
            // For axis 0 and sign 1 the face's centre is (0.5, 0, 0), and its corners lie 0.5
            // either way along y and z.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return b.finish();
}

Mesh bevelled_box(const Vec3& size, float bevel) {
    const Vec3 h = size * 0.5f;
    // At most just under half the thinnest side, so the faces never cross.
    const float b = std::clamp(bevel, 0.0f, 0.49f * std::min({size.x, size.y, size.z}));
    // Without a bevel the chamfers and corners would have no area, so a scaled unit box does
    // instead.
    if (b <= 0) {
        Mesh m;
        m.append(box(), glm::scale(glm::mat4(1.0f), size));
        return m;
    }
    // How far the flat part of a face reaches from its centre: size 1 and bevel 0.1 give h = 0.5
    // and in = 0.4.
    const Vec3 in = h - Vec3(b);
    auto axis = [](int k, float sign) {
        Vec3 e{0, 0, 0};
        e[k] = sign;
        return e;
    };
    MeshBuilder m;
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f}) {
            // The face, shrunk by the bevel on its four sides.
            auto face = [&](float su, float sv) {
                Vec3 p{0, 0, 0};
                p[a] = sa * h[a];
                p[u] = su * in[u];
                p[v] = sv * in[v];
                return p;
            };
            m.quad(face(-1, -1), face(1, -1), face(1, 1), face(-1, 1), axis(a, sa));
            // The chamfer between this face and the next axis's (each edge once), along the third.
            for (float su : {-1.0f, 1.0f}) {
                // A point of the chamfer on the border of face k. With those sizes, a = 0, u = 1
                // and positive signs, on(a, 1) is (0.5, 0.4, 0.4) and on(u, 1) is (0.4, 0.5, 0.4).
                auto on = [&](int k, float sv) {
                    Vec3 p{0, 0, 0};
                    p[a] = sa * (k == a ? h[a] : in[a]);
                    p[u] = su * (k == u ? h[u] : in[u]);
                    p[v] = sv * in[v];
                    return p;
                };
                m.quad(on(a, -1), on(a, 1), on(u, 1), on(u, -1), glm::normalize(axis(a, sa) + axis(u, su)));
            }
        }
    }
    // The corners.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 s{sx, sy, sz};
                uint32_t ids[3];
                for (int k = 0; k < 3; ++k) {
                    // Coordinate k goes out to h while the other two stay at in; these are the
                    // points where the chamfers end, so the triangle closes the gap between three
                    // of them.
                    Vec3 p = s * in;
                    p[k] = s[k] * h[k];
                    ids[k] = m.vertex(p, glm::normalize(s), {0, 0});
                }
                m.triangle(ids[0], ids[1], ids[2], glm::normalize(s));
            }
        }
    }
    return m.finish();
}

Mesh sphere(int segments, int rings) {
    MeshBuilder b;
    std::vector<Vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float a = std::numbers::pi_v<float> * r / rings;  // from the bottom pole to the top
        Vec2 n{std::sin(a), -std::cos(a)};
        // The unit normal scaled to radius 0.5: with 4 rings, r = 1 is 45 degrees and gives about
        // (0.354, -0.354).
        profile.push_back(n * 0.5f);
        normals.push_back(n);
    }
    lathe(b, profile, normals, segments);
    return b.finish();
}

Mesh cylinder(int segments) {
    MeshBuilder b;
    lathe(b, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments);
    disc(b, 0.5f, 0.5f, {0, 1, 0}, segments);
    disc(b, -0.5f, 0.5f, {0, -1, 0}, segments);
    return b.finish();
}

Mesh capsule(int segments, int cap_rings) {
    MeshBuilder b;
    std::vector<Vec2> profile, normals;
    const float r = 0.5f, half = 0.5f;  // a cylinder of height 1 between two half spheres
    for (int i = 0; i <= cap_rings; ++i) {
        float a = std::numbers::pi_v<float> * 0.5f * i / cap_rings;
        Vec2 n{std::sin(a), -std::cos(a)};
        profile.push_back({n.x * r, -half + n.y * r});
        normals.push_back(n);
    }
    // Starts again at the equator, so two rows have radius 0.5, at heights -0.5 and 0.5, and lathe
    // joins them into the straight side. The whole capsule is 2 high.
    for (int i = 0; i <= cap_rings; ++i) {
        float a = std::numbers::pi_v<float> * 0.5f * (1.0f + static_cast<float>(i) / cap_rings);
        Vec2 n{std::sin(a), -std::cos(a)};
        profile.push_back({n.x * r, half + n.y * r});
        normals.push_back(n);
    }
    lathe(b, profile, normals, segments);
    return b.finish();
}

Mesh cone(int segments) {
    MeshBuilder b;
    // Perpendicular to the side, which runs by (-0.5, 1) from rim to tip: 1 * -0.5 + 0.5 * 1 = 0.
    Vec2 slope = glm::normalize(Vec2{1.0f, 0.5f});  // radius 0.5 over height 1
    lathe(b, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {slope, slope}, segments);
    disc(b, -0.5f, 0.5f, {0, -1, 0}, segments);
    return b.finish();
}

Mesh plane() {
    MeshBuilder b;
    b.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return b.finish();
}

// Names must match exactly, case included; others, bevelled_box among them, give nullopt.
std::optional<Mesh> by_name(std::string_view name) {
    if (name == "box") return box();
    if (name == "sphere") return sphere();
    if (name == "cylinder") return cylinder();
    if (name == "capsule") return capsule();
    if (name == "cone") return cone();
    if (name == "plane") return plane();
    return std::nullopt;
}

}  // namespace engine::primitives
