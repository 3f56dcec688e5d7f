/*
 * Tests render content on the CPU, by looking at vertices, pixels and error texts without drawing
 * anything. The shape tests take meshes straight from engine::primitives and hand the closed ones
 * to expect_outward, the shared check of winding and normals. The ContentFolder tests go through
 * an AssetRegistry rooted in a scratch folder: they write JSON there, then load it by its path
 * relative to that root, so a file has to be written before anything that refers to it is loaded.
 * Bad content surfaces as an AssetError whose text is compared. The surface and mipmap tests call
 * the generators directly and need no files.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/content/asset.h"
#include "engine/render/primitives.h"
#include "engine/render/render_assets.h"
#include "engine/render/surface_textures.h"

using engine::AssetError;
using engine::Mesh;
using engine::Vec3;

namespace {

// Every triangle wound so that its plain cross product points out of the shape
// (the renderer culls the other side), and its vertex normals agree.
void expect_outward(const Mesh& mesh, const std::string& name) {
    // An empty mesh would pass the loop below without checking anything. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_FALSE(mesh.indices.empty()) << name;
    // The middle of the bounds stands for the inside of the shape. That holds for convex shapes
    // like the ones tested here; a concave mesh could be wound correctly and still fail.
    const Vec3 centre = mesh.bounds.center();
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position,
                   b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        // A triangle collapsed to a line or point has no facing to check. The length of the cross
        // product is twice the area, so this skips areas below 5e-8.
        if (glm::length(n) < 1e-7f) continue;
        const Vec3 mid = (a + b + c) / 3.0f;
        ASSERT_GT(glm::dot(n, mid - centre), 0) << name << " triangle " << i / 3 << " faces inward";
        // The first corner's normal speaks for the triangle. It need only lie within 90 degrees of
        // the face's own direction, which leaves room for smoothed normals on curved shapes.
        ASSERT_GT(glm::dot(n, mesh.vertices[mesh.indices[i]].normal), 0) << name << " triangle " << i / 3;
    }
}

TEST(Primitives, ShapesFitTheirUnitBoundsAndFaceOutward) {
    // The extents are those of the unscaled shape. The capsule is the exception to the unit cube
    // at 2 units tall, and the plane has no height at all.
    struct Case {
        const char* name;
        Vec3 min, max;
    } cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        std::optional<Mesh> mesh = engine::primitives::by_name(c.name);
        ASSERT_TRUE(mesh) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->bounds.min[k], c.min[k], 1e-4f) << c.name << " axis " << k;
            EXPECT_NEAR(mesh->bounds.max[k], c.max[k], 1e-4f) << c.name << " axis " << k;
        }
        // The plane's centre lies in its own surface, so the dot product with (mid - centre) would
        // be 0 and the strict check would fail.
        if (std::string(c.name) != "plane") expect_outward(*mesh, c.name);
    }
    EXPECT_FALSE(engine::primitives::by_name("torus"));
}

TEST(Primitives, MirroredPlacementKeepsTheFrontsOutside) {
    Mesh merged;
    // A negative scale on one axis turns the winding inside out, so append() has to reverse the
    // triangles to keep the fronts outside. The box's half width of 0.5 times 2 gives the bounds
    // of -1 and 1 below.
    merged.append(engine::primitives::box(), glm::scale(glm::mat4(1.0f), Vec3{-2, 1, 1}));
    expect_outward(merged, "mirrored box");
    EXPECT_NEAR(merged.bounds.min.x, -1, 1e-5f);
    EXPECT_NEAR(merged.bounds.max.x, 1, 1e-5f);
}

// The cut is as deep on every edge of a long thin part, and the shape still closes outward.
TEST(Primitives, ABevelledBoxKeepsItsSizeAndCutsEveryEdgeAlike) {
    // Three different sides on purpose: a bevel made on a unit box and then stretched to this size
    // would be cut to a different depth along each axis.
    const Vec3 size{0.03f, 0.04f, 0.2f};
    const Mesh m = engine::primitives::bevelled_box(size, 0.004f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m.bounds.min[k], -size[k] / 2, 1e-6f) << "axis " << k;
        EXPECT_NEAR(m.bounds.max[k], size[k] / 2, 1e-6f) << "axis " << k;
    }
    expect_outward(m, "bevelled box");
    // Two triangles for each of 6 faces and 12 edge chamfers, and one for each of 8 corners: 12 +
    // 24 + 8 = 44.
    EXPECT_EQ(m.triangle_count(), 6u * 2 + 12u * 2 + 8u);
    // Every chamfer's corners lie 0.004 in from both faces it joins.
    int chamfer_corners = 0;
    for (const engine::MeshVertex& v : m.vertices) {
        int leaning = 0;
        // The number of axes the normal leans along tells the parts apart: one for a flat face,
        // two for an edge chamfer, three for a cut corner. Only chamfers are measured below.
        for (int k = 0; k < 3; ++k) leaning += std::abs(v.normal[k]) > 0.1f;
        if (leaning != 2) continue;
        ++chamfer_corners;
        for (int k = 0; k < 3; ++k) {
            // The normal is zero along the edge itself, and the position on that axis says nothing
            // about the depth of the cut.
            if (std::abs(v.normal[k]) < 0.1f) continue;
            // Distance inward from the outer face on this axis. A chamfer corner touches one of
            // its two faces (0) and is cut back from the other: on x, 0.015 - 0.011 = 0.004.
            const float in = size[k] / 2 - std::abs(v.position[k]);
            EXPECT_TRUE(std::abs(in) < 1e-6f || std::abs(in - 0.004f) < 1e-6f) << "axis " << k << " in " << in;
        }
    }
    // Each chamfer has four vertices of its own. Sharing them with the neighbouring faces would
    // blend the normals and upset the count above.
    EXPECT_EQ(chamfer_corners, 12 * 4);
    // Deeper than the part allows, the cut stops short of crossing: still a closed outward shape.
    const Mesh deep = engine::primitives::bevelled_box({0.01f, 1, 1}, 0.2f);
    // The thin side is 0.01, so a cut can go at most 0.005 deep before opposite ones meet. The
    // outer size must stay the same however deep a bevel is asked for.
    EXPECT_NEAR(deep.bounds.max.x, 0.005f, 1e-6f);
    expect_outward(deep, "deep bevel");
}

// Gives each test a folder named after it and a registry that reads from there. Files go in
// through write(), and failed loads come back as text through error_of().
struct ContentFolder : ::testing::Test {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("render_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared after root because members are initialised in that order and the registry takes
    // root. The folder itself is made later, in SetUp.
    engine::AssetRegistry assets{root};

    void SetUp() override {
        // "m" is the one subfolder made, and an ofstream does not create folders: a write() to
        // another one would quietly produce no file.
        std::filesystem::create_directories(root / "m");
        engine::register_render_assets(assets);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, flushed and closed at the end of the statement, so the file is
    // complete before a load reads it.
    void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // Turns a failed load into its message. Other exception types pass through and fail the test,
    // and a load that succeeds gives a text that matches none of the expected errors.
    std::string error_of(const std::function<void()>& load) {
        try {
            load();
        } catch (const AssetError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(ContentFolder, MaterialReadsItsFieldsAndSharesItsTexture) {
    write(
        "m/bricks.json",
        R"({"procedural": "bricks", "size": 32, "rows": 4, "color_a": "#aa3322", "color_b": [0.8, 0.8, 0.8]})");
    write("m/wall.json",
          R"({"color": [0.5, 0.5, 0.5, 1], "texture": "m/bricks.json", "uv_scale": [4, 2], "lit": false})");
    write("m/wall2.json", R"({"texture": "m/bricks.json", "blend": "additive"})");
    auto wall = assets.get<engine::Material>("m/wall.json");
    auto wall2 = assets.get<engine::Material>("m/wall2.json");
    EXPECT_EQ(wall->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(wall->uv_scale, (engine::Vec2{4, 2}));
    EXPECT_FALSE(wall->lit);
    // wall.json names no blend, so this is the default.
    EXPECT_EQ(wall->blend, engine::BlendMode::Opaque);
    EXPECT_EQ(wall2->blend, engine::BlendMode::Additive);
    ASSERT_TRUE(wall->texture);
    EXPECT_EQ(wall->texture, wall2->texture) << "one texture file loads once";
    EXPECT_EQ(wall->texture->width, 32);
    // bricks.json does not mention repeating either: this procedural texture does so by default.
    EXPECT_TRUE(wall->texture->repeat);
}

TEST_F(ContentFolder, MeshFromPartsIsPlacedAndTinted) {
    write("m/post.json", R"({"parts": [
        {"primitive": "box", "position": [0, 1, 0], "scale": [0.2, 2, 0.2], "color": [1, 0, 0]},
        {"primitive": "sphere", "position": [0, 2.25, 0], "scale": [0.5, 0.5, 0.5]}]})");
    auto post = assets.get<Mesh>("m/post.json");
    // The box is 2 tall around y = 1, so it spans 0 to 2. The sphere has radius 0.25 around y =
    // 2.25 and tops out at 2.5; that radius also beats the box's half width of 0.1 on x.
    EXPECT_NEAR(post->bounds.min.y, 0, 1e-5f);
    EXPECT_NEAR(post->bounds.max.y, 2.5f, 1e-5f);
    EXPECT_NEAR(post->bounds.max.x, 0.25f, 1e-5f);
    // Parts are appended in file order, so the first vertex belongs to the red box and the last to
    // the sphere, which gives no colour and stays white.
    EXPECT_EQ(post->vertices.front().color, engine::pack_color({1, 0, 0, 1}));
    EXPECT_EQ(post->vertices.back().color, 0xFFFFFFFFu);
}

TEST_F(ContentFolder, ABevelledPartIsPlacedTurnedAndSizedLikeAPlainOne) {
    write("m/slide.json", R"({"parts": [{"primitive": "box", "position": [0, 1, 0], "rotation": [0, 90, 0],
        "scale": [0.2, 0.1, 1], "bevel": 0.02, "color": [0, 1, 0]}]})");
    auto slide = assets.get<Mesh>("m/slide.json");
    // Turned a quarter about Y: its length lies along X.
    EXPECT_NEAR(slide->bounds.max.x, 0.5f, 1e-5f);
    // The width of 0.2 now lies along Z, half of it on either side. The height of 0.1 around y = 1
    // is untouched by the turn and starts at 0.95.
    EXPECT_NEAR(slide->bounds.max.z, 0.1f, 1e-5f);
    EXPECT_NEAR(slide->bounds.min.y, 0.95f, 1e-5f);
    // The same 12 + 24 + 8 triangles as a bevelled box made directly.
    EXPECT_EQ(slide->triangle_count(), 44u);
    EXPECT_EQ(slide->vertices.front().color, engine::pack_color({0, 1, 0, 1}));
}

TEST_F(ContentFolder, RawTrianglesKeepTheFileWinding) {
    // One triangle facing -Z, clockwise seen from there.
    write("m/tri.json", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2]})");
    auto tri = assets.get<Mesh>("m/tri.json");
    ASSERT_EQ(tri->triangle_count(), 1u);
    // The file gives no normals, so they come from the winding: (0, 1, 0) x (1, 0, 0) = (0, 0,
    // -1). Reordering the indices on load would flip the sign.
    EXPECT_NEAR(tri->vertices[0].normal.z, -1, 1e-5f);
}

TEST_F(ContentFolder, BuiltinsNeedNoFile) {
    EXPECT_EQ(assets.get<Mesh>("builtin/capsule")->bounds.max.y, 1.0f);
    EXPECT_FALSE(assets.get<engine::Material>("builtin/unlit")->lit);
    EXPECT_EQ(assets.get<engine::Material>("builtin/particle")->blend, engine::BlendMode::Additive);
    EXPECT_EQ(assets.get<engine::Sprite>("builtin/circle")->size(), (engine::Vec2{128, 128}));
    EXPECT_EQ(assets.get<engine::Texture>("builtin/white")->get(0, 0), (engine::Color{1, 1, 1, 1}));
    // Dropping every unused asset does not lose the built-ins.
    assets.collect_unused();
    // The handles fetched above were temporaries, so the test holds none of them when
    // collect_unused() runs.
    EXPECT_TRUE(assets.get<Mesh>("builtin/box"));
}

TEST_F(ContentFolder, BadContentNamesTheFileAndTheField) {
    // Errors quote the full path on disk, while loads take the path relative to root, so the table
    // needs both forms.
    const std::string dir = (root / "m").string();
    // The kind picks the loader, a null text means no file is written, and the error is the start
    // of the expected message.
    struct Case {
        const char* kind;
        const char* file;
        const char* text;
        std::string error;
    } cases[] = {
        {"material", "m/a.json", R"({"colour": [1, 0, 0]})", dir + "/a.json: unknown field \"colour\""},
        {"material", "m/b.json", R"({"color": [1, 0]})",
         dir + "/b.json: field \"color\": expected a colour [r, g, b] or [r, g, b, a]"},
        {"material", "m/c.json", R"({"blend": "glow"})",
         dir + "/c.json: field \"blend\": \"glow\" is not one of opaque, alpha, additive"},
        {"material", "m/d.json", R"({"lit": 1})", dir + "/d.json: field \"lit\": expected true or false"},
        {"material", "m/e.json", R"({"texture": "m/none.png"})",
         dir + "/e.json: field \"texture\": " + dir + "/none.png: no such file"},
        {"material", "m/f.json", "{\"color\": [1, 0, 0]", dir + "/f.json: line 1, column "},
        {"mesh", "m/g.json", R"({"parts": [{"primitive": "torus"}]})",
         dir + "/g.json: parts[0]: field \"primitive\": \"torus\" is not one of box, sphere, cylinder, "
               "capsule, cone, plane"},
        {"mesh", "m/h.json", R"({"parts": [{"primitive": "box", "position": [0, 1]}]})",
         dir + "/h.json: parts[0]: field \"position\": expected an array of 3 numbers"},
        {"mesh", "m/r.json", R"({"parts": [{"primitive": "sphere", "bevel": 0.1}]})",
         dir + "/r.json: parts[0]: field \"bevel\": only a \"box\" is bevelled"},
        {"mesh", "m/s.json", R"({"parts": [{"primitive": "box", "bevel": -1}]})",
         dir + "/s.json: parts[0]: field \"bevel\": expected a depth of 0 or more"},
        {"mesh", "m/t.json", R"({"parts": [{"primitive": "box", "scale": [1, 0, 1], "bevel": 0.1}]})",
         dir + "/t.json: parts[0]: field \"bevel\": needs a positive \"scale\""},
        {"mesh", "m/i.json", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 3]})",
         dir + "/i.json: field \"triangles\": entry 2 is not a vertex index below 1"},
        {"mesh", "m/j.json", R"({})",
         dir + "/j.json: the mesh has no triangles (give \"parts\" or \"vertices\")"},
        {"texture", "m/k.json", R"({"procedural": "plasma"})",
         dir + "/k.json: field \"procedural\": \"plasma\" is not one of solid, checker, stripes, noise, "
               "bricks, gradient, soft_dot, circle, ring, rounded_rect, concrete, corrugated, sand, planks, "
               "canvas, sandbag, painted_steel"},
        {"texture", "m/o.json", R"({"procedural": "sand", "normal": -1})",
         dir + "/o.json: field \"normal\": must be from 0 to 16 (0: the colours)"},
        {"material", "m/p.json", R"({"world_uv": -2})",
         dir + "/p.json: field \"world_uv\": must be from 0 (the mesh's uvs) to 1000 metres"},
        {"material", "m/q.json", R"({"normal_map": {"procedural": "concrete", "normal": 1, "repeat": true}})",
         dir + "/q.json: field \"normal_map\": unknown field \"repeat\""},
        {"texture", "m/l.json", R"({"procedural": "checker", "size": 0})",
         dir + "/l.json: field \"size\": must be from 1 to 4096 pixels"},
        {"sprite", "m/n.json", R"({"texture": "builtin/white", "rect": [0, 0, 8, 8]})",
         dir + "/n.json: field \"rect\": must lie inside the 4 x 4 texture"},
        {"mesh", "builtin/torus", nullptr, "mesh \"builtin/torus\": there is no such built-in mesh"},
    };
    for (const Case& c : cases) {
        if (c.text) write(c.file, c.text);
        const std::string got = error_of([&] { assets.load(c.kind, c.file); });
        // Only as much of the message as the table gives is compared. This leaves open the column
        // and the parser's wording for the broken JSON in f.json. A message that is too short
        // still differs.
        EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.file;
    }
}

}  // namespace

namespace {

// The generated surfaces tile, and their normal maps lean where the height changes.
TEST(Surfaces, EveryKindTilesAndItsNormalMapFollowsItsHeight) {
    using engine::procedural::Surface;
    constexpr int kSize = 64;
    // Kinds are visited by number, so this bound must follow the length of the Surface list and of
    // kSurfaceNames; a kind added past it would go untested.
    for (int k = 0; k < 7; ++k) {
        const auto kind = static_cast<Surface>(k);
        const std::vector<float> h = engine::procedural::surface_height(kind, kSize, 3);
        // Heights are stored row by row: x = 2, y = 1 is entry 66.
        const auto at = [&](int x, int y) { return h[static_cast<size_t>(y) * kSize + x]; };
        // Starting lo at 1 and hi at 0 suits heights between 0 and 1: the first sample replaces
        // whichever it passes.
        float lo = 1, hi = 0, seam = 0, inner = 0;
        for (int i = 0; i < kSize; ++i) {
            for (int j = 0; j < kSize; ++j) lo = std::min(lo, at(i, j)), hi = std::max(hi, at(i, j));
            // Across the wrap the step is no bigger than between neighbours inside.
            seam = std::max({seam, std::abs(at(0, i) - at(kSize - 1, i)), std::abs(at(i, 0) - at(i, kSize - 1))});
            for (int j = 1; j < kSize; ++j) inner = std::max({inner, std::abs(at(j, i) - at(j - 1, i)), std::abs(at(i, j) - at(i, j - 1))});
        }
        EXPECT_GT(hi - lo, 0.1f) << engine::procedural::kSurfaceNames[k] << " has relief";
        // The limit is the surface's own largest inner step, not a fixed number, because a surface
        // with sharp grooves may have an equally sharp step at its edge and still tile. The small
        // extra allows for rounding.
        EXPECT_LE(seam, inner + 1e-4f) << engine::procedural::kSurfaceNames[k] << " tiles";
        const engine::Texture n = engine::procedural::normal_map(h, kSize, 1);
        // Where height rises along +x the normal leans back toward -x (red below the middle).
        int agree = 0, sloped = 0;
        for (int y = 0; y < kSize; ++y) {
            // The first and last columns are left out so that both neighbours of x lie in the same
            // row without wrapping.
            for (int x = 1; x + 1 < kSize; ++x) {
                const float dx = at(x + 1, y) - at(x - 1, y);
                // On gentler slopes red stays too close to the middle to show a clear lean.
                if (std::abs(dx) < 0.05f) continue;
                ++sloped;
                // A normal with no lean along x has red at about 128. With dx = 0.2, a red of 100
                // agrees and 150 does not.
                agree += (dx > 0) == (n.at(x, y)[0] < 128) ? 1 : 0;
            }
        }
        // More than nine in ten must agree: of 200 sloped pixels, at least 181. With no sloped
        // pixels at all this reads 0 > 0 and fails, so a surface must also vary along x.
        EXPECT_GT(agree, sloped * 9 / 10) << engine::procedural::kSurfaceNames[k];
    }
}

// Surfaces are generated in bands of rows on worker threads: at any size, even or not a
// multiple of a band, every pixel is written (a pixel left out keeps the alpha 0 it starts with).
TEST(Surfaces, EveryPixelIsGeneratedWhateverTheSize) {
    using engine::procedural::Surface;
    for (int size : {1, 17, 64, 100, 256}) {
        // Both colours passed in are opaque, so a finished pixel has alpha 255 and anything less
        // shows that it was skipped.
        const engine::Texture colour = engine::procedural::surface_color(Surface::Concrete, size, {1, 1, 1, 1}, {0, 0, 0, 1}, 5);
        const engine::Texture normals =
            engine::procedural::normal_map(engine::procedural::surface_height(Surface::Sand, size, 5), size, 1);
        int missing = 0;
        // Colours and normals are counted separately, so a pixel missing from both adds 2.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) missing += (colour.at(x, y)[3] != 255) + (normals.at(x, y)[3] != 255);
        EXPECT_EQ(missing, 0) << "size " << size;
    }
}

// Mipmaps are made on the CPU: each level's pixel the rounded mean of the 2 x 2 above it.
TEST(Mipmaps, HalfSizeAveragesEachTwoByTwo) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint8_t> red;  // the red channel, top row first; the others copy it
        int half_w, half_h;
        std::vector<uint8_t> half_red;
    };
    // In the second case 3 / 4 = 0.75 must give 1, where cutting off the fraction would give 0. In
    // the third, the left block is (10 + 20 + 30 + 40) / 4 = 25 and the right one 600 / 4 = 150. A
    // side of 1 cannot be halved, so the column averages pairs: (0 + 10) / 2 = 5. With a width of
    // 3, only 10 and 20 count and 250 is left out.
    const Case cases[] = {
        {"2x2 to one", 2, 2, {0, 4, 8, 12}, 1, 1, {6}},
        {"rounded to nearest", 2, 2, {0, 0, 0, 3}, 1, 1, {1}},
        {"4x2 to 2x1", 4, 2, {10, 20, 200, 200, 30, 40, 100, 100}, 2, 1, {25, 150}},
        {"a column of four", 1, 4, {0, 10, 100, 110}, 1, 2, {5, 105}},
        {"odd side drops its last column", 3, 1, {10, 20, 250}, 1, 1, {15}},
        {"one pixel stays one", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        engine::Texture t(c.w, c.h);
        // Set by hand so that carrying it over can be seen. smooth is left alone, so the check
        // below also relies on its default being true.
        t.repeat = true;
        for (int i = 0; i < c.w * c.h; ++i)
            for (int ch = 0; ch < 4; ++ch) t.pixels[static_cast<size_t>(i) * 4 + ch] = c.red[static_cast<size_t>(i)];
        const engine::Texture half = engine::half_size(t);
        // A wrong size ends the test here, before pixels are read and compared.
        ASSERT_EQ(half.width, c.half_w) << c.name;
        ASSERT_EQ(half.height, c.half_h) << c.name;
        EXPECT_TRUE(half.repeat && half.smooth) << c.name << ": the texture's sampling carries over";
        std::vector<uint8_t> red;
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x) red.push_back(half.at(x, y)[0]);
        EXPECT_EQ(red, c.half_red) << c.name;
        // Alpha was filled with the same bytes as red, so its average must come out the same.
        EXPECT_EQ(half.at(0, 0)[3], c.half_red[0]) << c.name << ": alpha is averaged too";
    }
}

}  // namespace
