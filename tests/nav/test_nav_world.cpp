/*
 * Turns level geometry into navigation meshes and checks the routes, reports and cache files that
 * result. Adding or switching a source marks the NavWorld dirty; the mesh is then made by the next
 * query, by scene_loaded or by an explicit rebuild, and the generation number tells a new mesh
 * from the old. A rebuild either loads the mesh from a file keyed by geometry and settings or
 * builds it, and saves it when the build was slow enough. The last tests go round NavWorld and use
 * the cache class and the registered component types directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/nav_world.h"
#include "nav_scene.h"

using engine::GameObject;
using engine::NavPath;
using engine::NavSource;
using engine::NavWorld;
using engine::Vec3;
using engine::World;

namespace {

// A fresh, empty cache folder per test.
struct CacheFolder {
    std::filesystem::path path;
    CacheFolder() {
        // Named after the running test, so a CacheFolder can be made only while a test runs; gtest
        // has no current test info outside one. The folder is cleared but not created here.
        path = std::filesystem::temp_directory_path() /
               ("navtest-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(path);
    }
    ~CacheFolder() { std::filesystem::remove_all(path); }
};

// The cache folder is declared first and so destroyed last, after the world that may still use it.
struct SceneNav : ::testing::Test {
    CacheFolder cache;
    World world;
    NavWorld& nav = world.extension<NavWorld>();
    GameObject& level = world.create_object("Level");

    SceneNav() {
        nav.set_settings(test::test_settings());
        nav.set_cache_directory(cache.path);
    }
    // Sizes are full extents around the position: a ground 1 m thick at y = -0.5 has its top at y
    // = 0. Being a child of Level, the object goes when the level is destroyed.
    NavSource& box(const std::string& name, const Vec3& position, const Vec3& size, bool walkable = true) {
        GameObject& o = world.create_object(name, &level);
        o.transform().set_position(position);
        auto& s = o.add_component<NavSource>();
        s.size = size;
        s.walkable = walkable;
        return s;
    }
};

TEST_F(SceneNav, MeshComesFromTheSourcesAndFollowsThemBeingSwitchedOnAndOff) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    NavSource& wall = box("Wall", {-2, 1.5f, 0}, {16, 3, 1}, false);
    ASSERT_TRUE(nav.mesh());
    const uint64_t first = nav.generation();
    NavPath path;
    ASSERT_TRUE(nav.find_path({0, 0, -5}, {0, 0, 5}, path));
    // The straight way is 10 m and the way round the wall's end at x = 6 about 15.6 m, so 14 m
    // tells them apart.
    EXPECT_GT(path.length(), 14);

    wall.set_enabled(false);
    EXPECT_TRUE(nav.dirty());
    ASSERT_TRUE(nav.find_path({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GT(nav.generation(), first);
    EXPECT_NEAR(path.length(), 10, 0.1f);

    world.destroy(level);
    world.step(0.1f);
    EXPECT_FALSE(nav.mesh()) << "no level, no mesh";
}

// A scene that finishes loading has its mesh built then, before its first frame, and a scene that
// changed nothing builds nothing.
TEST_F(SceneNav, TheMeshIsBuiltAsTheSceneFinishesLoading) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    EXPECT_TRUE(nav.dirty());
    world.scene_loaded();
    EXPECT_FALSE(nav.dirty());
    EXPECT_TRUE(nav.last_build().has_mesh);
    const uint64_t generation = nav.generation();
    world.scene_loaded();
    EXPECT_EQ(nav.generation(), generation);
}

TEST_F(SceneNav, SourcesArePlacedByTheirObjectAndShape) {
    // The ground is a mesh source, scaled and turned; the wall a box under a rotated parent.
    GameObject& ground = world.create_object("Ground", &level);
    ground.transform().set_local_scale({2, 1, 2});
    auto& mesh = ground.add_component<NavSource>();
    mesh.shape = engine::NavShape::Mesh;
    // A square reaching 5 m from its centre, doubled by the object's scale to 10 m; unscaled, the
    // sample at (9, 9) would find nothing.
    mesh.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    GameObject& turned = world.create_object("Turned", &level);
    // A quarter turn takes local +z to world +x, so the child's z = -2 becomes x = -2 and its 16 m
    // width lies along z.
    turned.transform().set_euler_angles({0, 90, 0});
    GameObject& wall = world.create_object("Wall", &turned);
    wall.transform().set_local_position({0, 1.5f, -2});  // turned: x = -2 in the world... along z
    auto& w = wall.add_component<NavSource>();
    w.size = {16, 3, 1};
    w.walkable = false;

    EXPECT_TRUE(nav.sample_position({9, 0, 9}, 0.5f)) << "the scaled ground reaches 10 m";
    NavPath path;
    // The wall now runs along z at x = -2, from z = -8 to z = 8.
    ASSERT_TRUE(nav.find_path({-6, 0, 0}, {2, 0, 0}, path));
    // Round either end, at z = 8 or -8, it is 2 * sqrt(4 * 4 + 8 * 8) = 17.9 m. The second query,
    // at z = 9, passes beyond the end and goes straight, 8 m.
    EXPECT_GT(path.length(), 16);
    ASSERT_TRUE(nav.find_path({-6, 0, 9}, {2, 0, 9}, path));
    EXPECT_NEAR(path.length(), 8, 0.1f);
}

TEST_F(SceneNav, BadSourcesAreLeftOutWithTheirObjectAndFieldNamed) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    struct Case {
        const char* name;
        std::function<void(NavSource&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"Loose",
         [](NavSource& s) {
             s.indices = {0, 1, 7};
         },
         "Level/Loose: NavSource.indices: [2] = 7 is not a vertex"},
        {"Ragged",
         [](NavSource& s) {
             s.indices = {0, 1};
         },
         "Level/Ragged: NavSource.indices: 2 indices"},
        {"Odd", [](NavSource& s) { s.area = 40; }, "Level/Odd: NavSource.area: 40 is not 0..15"},
    };
    // Each case starts from a sound triangle and spoils one field, so the expected message can
    // come from that fault alone. With three vertices index 7 is out of range, and two indices
    // make no triangle.
    for (const Case& c : cases) {
        GameObject& o = world.create_object(c.name, &level);
        auto& s = o.add_component<NavSource>();
        s.shape = engine::NavShape::Mesh;
        s.vertices = {{0, 5, 0}, {1, 5, 0}, {0, 5, 1}};
        s.indices = {0, 1, 2};
        c.spoil(s);
    }
    engine::log::Capture log;
    const auto& report = nav.rebuild();
    EXPECT_TRUE(report.has_mesh) << "the good ground is still built";
    for (const Case& c : cases) EXPECT_TRUE(log.contains(c.message)) << c.message;
}

TEST_F(SceneNav, SlowBuildsAreCachedByInputAndLoadedNextTime) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    box("Wall", {-2, 1.5f, 0}, {16, 3, 1}, false);
    nav.set_cache_threshold_ms(0);  // every build counts as slow here
    const auto built = nav.rebuild();
    EXPECT_FALSE(built.from_cache);
    EXPECT_TRUE(built.saved);
    ASSERT_TRUE(std::filesystem::exists(built.cache_file));

    // Another world with the same level loads it instead of building.
    World other;
    auto& other_nav = other.extension<NavWorld>();
    other_nav.set_settings(test::test_settings());
    other_nav.set_cache_directory(cache.path);
    GameObject& ground = other.create_object("Ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<NavSource>().size = {20, 1, 20};
    GameObject& wall = other.create_object("Wall");
    wall.transform().set_position({-2, 1.5f, 0});
    auto& w = wall.add_component<NavSource>();
    w.size = {16, 3, 1};
    w.walkable = false;
    // Different object paths, same geometry: the key is the geometry, not the names.
    const auto loaded = other_nav.rebuild();
    EXPECT_TRUE(loaded.from_cache);
    EXPECT_EQ(loaded.key, built.key);
    EXPECT_EQ(loaded.polygons, built.polygons);
    NavPath path;
    ASSERT_TRUE(other_nav.find_path({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GT(path.length(), 14);

    // Other settings are another key.
    auto settings = test::test_settings();
    // The agent's radius shapes the mesh, so one built for 0.3 m must not be loaded for 0.5 m.
    settings.agent_radius = 0.5f;
    other_nav.set_settings(settings);
    EXPECT_NE(other_nav.rebuild().key, built.key);
    EXPECT_FALSE(other_nav.last_build().from_cache);
}

TEST_F(SceneNav, FastBuildsAreNotCachedAndNoFolderMeansNoCache) {
    // No folder is shared by default: whoever wants a cache names its own.
    EXPECT_TRUE(World().extension<NavWorld>().cache_directory().empty());
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // No build reaches a billion milliseconds. The report still names the file it would have used,
    // but nothing is written.
    nav.set_cache_threshold_ms(1e9);
    EXPECT_FALSE(nav.rebuild().saved);
    EXPECT_FALSE(std::filesystem::exists(nav.last_build().cache_file));
    nav.set_cache_directory({});
    nav.set_cache_threshold_ms(0);
    const auto report = nav.rebuild();
    EXPECT_TRUE(report.has_mesh);
    EXPECT_FALSE(report.saved);
    EXPECT_TRUE(report.cache_file.empty());
}

TEST_F(SceneNav, DamagedCacheFilesAreReportedAndReplaced) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    nav.set_cache_threshold_ms(0);
    const auto first = nav.rebuild();
    ASSERT_TRUE(first.saved);
    const auto size = std::filesystem::file_size(first.cache_file);
    // Inverting the bits guarantees a changed byte whatever it held. The seek before writing is
    // needed to switch the stream from reading, and the file is closed on return, before the
    // rebuild opens it.
    auto flip_byte = [](const std::filesystem::path& file, long at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        const char old = static_cast<char>(f.get());
        f.seekp(at);
        f.put(static_cast<char>(~old));
    };
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"a flipped byte in the tiles",
         [&](const auto& file) { flip_byte(file, static_cast<long>(size) - 10); }, "the data is damaged"},
        {"a foreign header", [&](const auto& file) { flip_byte(file, 0); }, "not a cache file"},
        {"cut short", [&](const auto& file) { std::filesystem::resize_file(file, size / 2); },
         "the size is wrong"},
    };
    // The cases share one file and run in order: each rebuild must write a good copy for the next
    // case to damage. The capture is made anew per case so an earlier message can't satisfy it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(first.cache_file);
        engine::log::Capture log;
        nav.mark_dirty();
        const auto again = nav.rebuild();
        EXPECT_TRUE(log.contains(first.cache_file.string())) << "the file is named";
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_FALSE(again.from_cache);
        EXPECT_TRUE(again.saved) << "rebuilt and written again";
        EXPECT_TRUE(again.has_mesh);
        EXPECT_EQ(std::filesystem::file_size(first.cache_file), size);
    }
    nav.mark_dirty();
    EXPECT_TRUE(nav.rebuild().from_cache) << "the rewritten file is good";
}

TEST(NavCacheFile, AFileSavedForOtherInputIsNotLoaded) {
    CacheFolder folder;
    engine::NavCache cache(folder.path);
    engine::NavGeometry g;
    test::add_ground(g, 5);
    auto mesh = engine::NavMesh::build(g, test::test_settings());
    ASSERT_TRUE(cache.save(1, *mesh));
    // The file now has the name for key 2 but its content still says key 1, so a match by name
    // alone is not enough to load it.
    std::filesystem::rename(cache.file_for(1), cache.file_for(2));
    engine::log::Capture log;
    EXPECT_FALSE(cache.load(2));
    EXPECT_TRUE(log.contains("saved for other geometry"));
    EXPECT_FALSE(cache.load(3)) << "no file, nothing to say";
}

}  // namespace

namespace {

TEST(NavTypes, ContentNamesAndFieldsReachTheComponents) {
    engine::register_navigation_types();
    World world;
    GameObject& o = world.create_object("Tank");
    const engine::TypeInfo* agent_type = engine::Registry::instance().find("NavAgent");
    const engine::TypeInfo* source_type = engine::Registry::instance().find("NavSource");
    ASSERT_TRUE(agent_type && source_type);
    engine::Component* agent = o.add_component(*agent_type);
    engine::Component* source = o.add_component(*source_type);
    // The address comes back untyped, so the casts below must match the declared type of the field
    // they name.
    auto field = [](engine::Component* c, const char* name) {
        const engine::FieldInfo* f = c->type().find_field(name);
        EXPECT_TRUE(f) << name;
        return f ? f->address(c->type().self(c)) : nullptr;
    };
    *static_cast<float*>(field(agent, "speed")) = 7;
    *static_cast<float*>(field(agent, "stopping_distance")) = 1.5f;
    *static_cast<int32_t*>(field(agent, "area_mask")) = 1;
    const engine::FieldInfo* shape = source->type().find_field("shape");
    ASSERT_TRUE(shape);
    // Looks the enum value up by its member name, as content would give it, so no number is
    // assumed.
    for (const auto& [name, value] : shape->type->members) {
        if (name == "Mesh") shape->type->set_enum(field(source, "shape"), value);
    }
    *static_cast<bool*>(field(source, "walkable")) = false;
    // Read back through the C++ members, which proves the named fields point at the real ones.
    auto* a = dynamic_cast<engine::NavAgent*>(agent);
    auto* s = dynamic_cast<NavSource*>(source);
    EXPECT_EQ(a->speed, 7);
    EXPECT_EQ(a->stopping_distance, 1.5f);
    EXPECT_EQ(a->area_mask, 1);
    EXPECT_EQ(s->shape, engine::NavShape::Mesh);
    EXPECT_FALSE(s->walkable);
}

}  // namespace
