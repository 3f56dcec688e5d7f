// The fixture scene and its templates load to the expected tree, values and references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test.h"
#include "engine/content/value.h"
#include "engine/core/log.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using testing::ElementsAre;

namespace {

// Loads the fixture scene anew for each test and compares the live objects with what the JSON asks
// for: placement, template overrides, references, field values, shared assets, events and callback
// order. The journal has to be in place before the load, because awake runs inside it. Sound loads
// are counted in a static counter, so tests compare differences and not totals. The last test
// needs no scene and reads plain records straight from JSON with the same field rules.
class SceneLoading : public test::ContentTest {
protected:
    void SetUp() override {
        sample::Spy::journal = &journal;
        // The count goes on from test to test within a process; taking it just before the load
        // lets a test see how many reads this scene caused.
        loads_before = sample::Sound::loads.load();
        roots = content().add_scene("scenes/fixture.json");
    }
    // The spy holds a static pointer to a member of this fixture. The journal is destroyed before
    // the base class and its world, so spies that go down with the world must no longer find it.
    void TearDown() override { sample::Spy::journal = nullptr; }

    std::vector<std::string> journal;
    std::vector<GameObject*> roots;
    int loads_before = 0;
};

// Sets the parts by name because glm's quaternion constructor takes w first by default, while the
// content files put it last.
Quat quat_xyzw(float x, float y, float z, float w) {
    Quat q;
    q.x = x, q.y = y, q.z = z, q.w = w;
    return q;
}

// A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and only
// its size counts. Both must be of unit length. The dot is the cosine of half the angle between
// them, so 1e-5 lets through about half a degree.
void expect_near(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

TEST_F(SceneLoading, ObjectsTakeTheirNamesTagsLayersFlagsAndPlacement) {
    EXPECT_THAT(root_names(), ElementsAre("Level", "Player", "Canvas", "Game_Controller"));
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0], &at("Level"));

    GameObject& spawn = at("Level/Spawn");
    EXPECT_EQ(spawn.transform().local_position(), Vec3(1, 2, 3));
    expect_near(spawn.transform().local_rotation(), engine::quat_from_euler({0, 90, 0}));
    EXPECT_EQ(spawn.transform().local_scale(), Vec3(2, 2, 2));
    EXPECT_TRUE(spawn.active_self());
    // Siblings may share a name; the number in brackets picks among them counting from zero, so
    // [1] is the second Spawn.
    EXPECT_FALSE(at("Level/Spawn[1]").active_self());

    EXPECT_EQ(at("Player").tag(), "Player");
    EXPECT_EQ(at("Player").layer(), 8);  // by name from layers.json
    EXPECT_EQ(at("Canvas").layer(), 5);  // by number
    EXPECT_EQ(at("Level").tag(), "Untagged");
    EXPECT_EQ(at("Level").layer(), 0);
    EXPECT_TRUE(at("Player/Camera").active_in_hierarchy());
}

TEST_F(SceneLoading, TemplateInstancesKeepWhatTheyDoNotOverride) {
    GameObject& enemy = at("Level/Enemy_1");  // renamed instance
    EXPECT_EQ(enemy.tag(), "Enemy");
    EXPECT_EQ(enemy.layer(), 9);
    EXPECT_EQ(enemy.transform().local_position(), Vec3(10, 0, 5));                          // overridden
    expect_near(enemy.transform().local_rotation(), engine::quat_from_euler({0, 180, 0}));  // kept
    EXPECT_EQ(enemy.transform().local_scale(), Vec3(1.5f));
    EXPECT_EQ(component<sample::Soldier>("Level/Enemy_1").E_Health, 60);                // overridden field
    EXPECT_EQ(component<sample::Soldier>("Level/Enemy_1").Type, sample::Kind::Rocket);  // kept field
    ASSERT_EQ(enemy.get_components<sample::Soldier>().size(), 1u);                      // merged, not added

    EXPECT_TRUE(at("Level/Enemy_1/Body/Muzzle").active_self());  // child override
    EXPECT_EQ(component<sample::Gun>("Level/Enemy_1/Body/Muzzle").Damage, 80);
    EXPECT_EQ(component<sample::Rifle>("Level/Enemy_1/Body/Carbine").Zoom, 2.5f);  // nested template, renamed
    EXPECT_EQ(enemy.find_child("Marker")->sibling_index(), 1u);  // added after the template's own

    // The second instance is the template untouched.
    GameObject& plain = at("Level/Soldier");
    // The sibling instance turned its muzzle on and raised the damage to 80. Finding the muzzle
    // off and 70 here shows that overrides reach only their own copy, not the template.
    EXPECT_FALSE(at("Level/Soldier/Body/Muzzle").active_self());
    EXPECT_EQ(component<sample::Gun>("Level/Soldier/Body/Muzzle").Damage, 70);
    EXPECT_EQ(component<sample::Soldier>("Level/Soldier").E_Health, 100);
    EXPECT_NE(plain.find_child("Body/Rifle"), nullptr);
    EXPECT_EQ(plain.find_child("Marker"), nullptr);
}

TEST_F(SceneLoading, ReferencesPointIntoTheLoadedSceneAndEachInstanceIntoItself) {
    auto& enemy = component<sample::Soldier>("Level/Enemy_1");
    auto& plain = component<sample::Soldier>("Level/Soldier");
    // Both soldiers come from one template whose field names its own muzzle. Each copy must end up
    // with the muzzle below itself, or shooting from one would start at the other.
    EXPECT_EQ(enemy.Muzzle.get(), &at("Level/Enemy_1/Body/Muzzle"));
    EXPECT_EQ(plain.Muzzle.get(), &at("Level/Soldier/Body/Muzzle"));
    EXPECT_EQ(enemy.Weapon.get(), &component<sample::Gun>("Level/Enemy_1/Body/Muzzle"));
    EXPECT_EQ(enemy.Target.get(), &at("Player"));  // a scene object, set by the instance
    EXPECT_EQ(plain.Target.get(), nullptr);

    auto& game = component<sample::Controller>("Game_Controller");
    ASSERT_EQ(game.Levels.size(), 2u);
    EXPECT_EQ(game.Levels[0].Level.get(), &at("Level"));
    EXPECT_EQ(game.Levels[0].Reward, 1000);
    ASSERT_EQ(game.Levels[0].Waves_Count.size(), 2u);
    // The list keeps the order of the file and may point at template instances as well as plain
    // objects.
    EXPECT_THAT(game.Levels[0].Waves_Count[0].Waves, ElementsAre(&at("Level/Enemy_1"), &at("Level/Soldier")));
    EXPECT_TRUE(game.Levels[0].Waves_Count[1].Waves.empty());
    EXPECT_EQ(game.Levels[1].Level.get(), &at("Level/Spawn[1]"));
    EXPECT_EQ(game.Levels[1].Reward, 0);
    EXPECT_THAT(game.Levels[1].Waves_Count[0].Waves, ElementsAre(&at("Level/Enemy_1/Body/Carbine")));
    EXPECT_EQ(game.Player.get(), &at("Player"));
    // A component reference takes the first component that is of the field's type, base classes included.
    EXPECT_EQ(game.Sidearm.get(), &component<sample::Rifle>("Level/Enemy_1/Body/Carbine"));
    EXPECT_EQ(game.Any.get(), &component<sample::Hud>("Canvas/Hud"));
}

TEST_F(SceneLoading, FieldsOfEveryKindTakeTheirValues) {
    auto& game = component<sample::Controller>("Game_Controller");
    EXPECT_EQ(game.Preferred, sample::Kind::Sniper);  // by member name
    EXPECT_EQ(game.Fallback, sample::Kind::Rocket);   // by value
    EXPECT_TRUE(game.Alert);
    EXPECT_EQ(game.Lvl, 3);                                      // from settings.json
    EXPECT_EQ(game.Store, "https://example.com/store/shooter");  // from settings.json
    EXPECT_EQ(game.Speed, 3.0f);                                 // an integer is a fine float
    // Channels run from 0 to 1, so 128 out of 255 becomes about 0.502. The expectation does the
    // same division to compare exactly.
    EXPECT_EQ(game.Tint, (engine::Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(game.Stick, engine::Vec2(0.5f, -0.5f));
    EXPECT_EQ(game.Offset, Vec3(0, 1.5f, 0));
    EXPECT_EQ(game.Margins, engine::Vec4(1, 2, 3, 4));
    expect_near(game.Aim, engine::quat_from_euler({0, 90, 0}));  // three numbers: euler degrees
    expect_near(game.Turn, quat_xyzw(0, 0, 1, 0));  // four: a quaternion [x, y, z, w], normalised
    // A mask has one bit for each layer: layers 5 and 9 give 32 + 512 = 544.
    EXPECT_EQ(game.Mask.bits, (1u << 5) | (1u << 9));
    EXPECT_THAT(game.Names, ElementsAre("a", "b"));
    // The kind is checked first because std::get throws when the variant holds another type.
    ASSERT_EQ(engine::kind_of(game.Constant), engine::ArgKind::Float);
    EXPECT_EQ(std::get<float>(game.Constant), 2.5f);
    // Layers 9 and 0 together: 512 + 1 = 513. Layer 0 is a real layer with its own bit, not an
    // empty mask.
    EXPECT_EQ(component<sample::Gun>("Player").mask.bits, (1u << 9) | 1u);
    EXPECT_EQ(component<sample::Gun>("Player").Range, 250.0f);
    EXPECT_EQ(component<sample::Gun>("Player").Damage, 50);  // not in the file: the constructor's value

    auto guns = at("Game_Controller").get_components<sample::Gun>();
    ASSERT_EQ(guns.size(), 1u);
    // Disabling a component does not hide it from get_components, and the other component on the
    // same object stays enabled.
    EXPECT_FALSE(guns[0]->enabled());
    EXPECT_TRUE(component<sample::Controller>("Game_Controller").enabled());
}

TEST_F(SceneLoading, AssetsAreLoadedOnceAndShared) {
    auto& player = component<sample::Gun>("Player");
    auto& carbine = component<sample::Rifle>("Level/Enemy_1/Body/Carbine");
    auto& rifle = component<sample::Rifle>("Level/Soldier/Body/Rifle");
    ASSERT_TRUE(player.Shot);
    EXPECT_EQ(player.Shot->text, "bang");
    EXPECT_EQ(player.Shot.path, "sounds/shot.txt");
    // The same path is named by a scene object and by rifles inside template instances. Equal
    // pointers show that they all went through one registry, and the count below that the file was
    // read once.
    EXPECT_EQ(player.Shot.get(), carbine.Shot.get());
    EXPECT_EQ(player.Shot.get(), rifle.Shot.get());
    EXPECT_EQ(sample::Sound::loads.load() - loads_before, 1);

    // A template named as an asset is one shared template, and instantiates.
    auto& game = component<sample::Controller>("Game_Controller");
    ASSERT_TRUE(game.Bullet);
    EXPECT_EQ(game.Bullet.get(), component<sample::Soldier>("Level/Enemy_1").Bullet.get());
    EXPECT_EQ(game.Bullet.get(), content().load_template("templates/bullet.json").get());
    // Instantiating copies the template's tree into the world; the shared asset itself is only the
    // source.
    GameObject& bullet = world.instantiate(game.Bullet->root());
    EXPECT_EQ(bullet.tag(), "Bullet");
    EXPECT_EQ(bullet.get_component<sample::Gun>()->Damage, 5);
}

// Low memory drops every asset nobody holds: a file is read again on next use, an asset made in
// code (with no file behind it) stays.
TEST_F(SceneLoading, DroppingUnusedAssetsKeepsWhatCannotBeReadAgain) {
    engine::AssetRegistry& assets = content().assets();
    auto made = std::make_shared<sample::Sound>();
    made->text = "made in code";
    // Moving the pointer in leaves the registry as the only holder. If the test kept its own, the
    // sound would count as in use and prove nothing about assets without a file.
    assets.put<sample::Sound>("sounds/made.txt", std::move(made));
    // The baseline for the two reads of other.txt: the first gives loads + 1, and its handle dies
    // at the closing brace, so nobody holds the asset when the collection runs.
    const int loads = sample::Sound::loads.load();
    { auto unheld = assets.get<sample::Sound>("sounds/other.txt"); }
    ASSERT_EQ(sample::Sound::loads.load(), loads + 1);

    assets.collect_unused();
    EXPECT_EQ(assets.get<sample::Sound>("sounds/made.txt")->text, "made in code");
    // The player's gun still holds this sound, so the registry must hand back the same object. A
    // second copy would split what users share.
    EXPECT_EQ(assets.get<sample::Sound>("sounds/shot.txt").get(), component<sample::Gun>("Player").Shot.get())
        << "held by the scene: kept";
    // Only the side effect matters. The two lookups above read no file, so this one brings the
    // count to loads + 2.
    assets.get<sample::Sound>("sounds/other.txt");
    EXPECT_EQ(sample::Sound::loads.load(), loads + 2) << "dropped, then read again";
}

TEST_F(SceneLoading, EventBindingsCallTheBoundMethodsWithTheirArguments) {
    auto& button = component<sample::Button>("Canvas");
    auto& hud = component<sample::Hud>("Canvas/Hud");
    // One invoke runs all five bindings in the order they were added, and the hud notes each call
    // with the argument it got.
    button.onClick.invoke();
    EXPECT_THAT(hud.got,
                ElementsAre("switch", "select 3", "sensitivity 0.50", "say hello", "show Player/Camera"));
    // Cleared so that the next check sees only the calls of the second event.
    hud.got.clear();
    button.onValueChanged.invoke(0.25f);  // no argument of its own: the slider's value goes through
    EXPECT_THAT(hud.got, ElementsAre("sensitivity 0.25"));
}

TEST_F(SceneLoading, EveryObjectExistsBeforeTheFirstAwakeAndStartsFollow) {
    // Awake ran inside the load, each spy already seeing objects later in the file.
    EXPECT_THAT(journal, ElementsAre("awake Level sees Game_Controller of 4 roots",
                                     "awake Level/Enemy_1/Marker sees Level/Enemy_1/Body/Muzzle of 4 roots"));
    // Start is held back until the first step. The first two entries are the awakes checked above,
    // so they are matched by wildcards.
    world.step(1.0f / 60);
    EXPECT_THAT(journal, ElementsAre(testing::_, testing::_, "start Level", "start Level/Enemy_1/Marker"));
}

TEST_F(SceneLoading, ATemplateFileLoadsAsAnAssetOnceAndInstancesRemapReferences) {
    engine::Asset<engine::Template> soldier = content().load_template("templates/soldier.json");
    EXPECT_EQ(soldier.get(), content().load_template("templates/soldier.json").get());
    const GameObject& root = soldier->root();
    EXPECT_EQ(root.name(), "Soldier");
    // Even before it is instantiated, the template is a complete tree whose references point at
    // its own objects.
    EXPECT_EQ(root.get_component<sample::Soldier>()->Muzzle.get(), root.find_child("Body/Muzzle"));

    GameObject& copy = world.instantiate(root);
    // The copy must not keep the pointer into the template; compare with the copy's own child, not
    // the source's.
    EXPECT_EQ(copy.get_component<sample::Soldier>()->Muzzle.get(), copy.find_child("Body/Muzzle"));
    EXPECT_EQ(copy.get_component<sample::Soldier>()->Weapon.get(),
              copy.find_child("Body/Muzzle")->get_component<sample::Gun>());
}

}  // namespace

namespace {

// What an asset loader might keep in its own JSON files.
struct Key {
    float time = 0;
    engine::Vec3 position{0, 0, 0};
    // Ties each JSON name to a member. A name not listed here is refused as an unknown field, so a
    // new member must be added here before files can use it.
    static void reflect(engine::RecordBuilder<Key>& r) {
        r.field("time", &Key::time).field("position", &Key::position);
    }
};
struct Clip {
    std::string name;
    sample::Kind kind = sample::Kind::Rifle;
    // Elements are read through Key's own reflect, which is how an error can name a nested place
    // such as keys[0].time.
    std::vector<Key> keys;
    // Here to show the limit of plain records: there is no scene to look an object up in, so
    // giving this field a value is an error. Left out of the JSON, it does no harm.
    engine::Ref<GameObject> owner;
    static void reflect(engine::RecordBuilder<Clip>& r) {
        r.field("name", &Clip::name)
            .field("kind", &Clip::kind)
            .field("keys", &Clip::keys)
            .field("owner", &Clip::owner);
    }
};

TEST(ReadData, APlainRecordIsReadStraightFromJsonWithTheSameRulesAndErrors) {
    // The JSON is already parsed; the path given as second argument is what the errors below begin
    // with.
    Clip clip = engine::read_data<Clip>(
        nlohmann::json::parse(
            R"({"name": "reload", "kind": "Sniper", "keys": [{"time": 0.5, "position": [0, 1, 0]}]})"),
        "content/anim/reload.json");
    EXPECT_EQ(clip.name, "reload");
    EXPECT_EQ(clip.kind, sample::Kind::Sniper);
    ASSERT_EQ(clip.keys.size(), 1u);
    EXPECT_EQ(clip.keys[0].time, 0.5f);
    EXPECT_EQ(clip.keys[0].position, Vec3(0, 1, 0));

    // The last expected text spells out the type's full name, so renaming Clip or moving it out of
    // the unnamed namespace changes the message.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"keys": [{"time": "soon"}]})",
         R"(content/anim/reload.json: field "keys[0].time": expected a number, got "soon")"},
        {R"({"owner": "Player"})",
         R"(content/anim/reload.json: field "owner": object references cannot be used here)"},
        {R"({"nmae": "x"})",
         R"(content/anim/reload.json: unknown field "nmae" of (anonymous namespace)::Clip)"},
    };
    for (const Case& c : cases) {
        try {
            engine::read_data<Clip>(nlohmann::json::parse(c.json), "content/anim/reload.json");
            ADD_FAILURE() << c.json;
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.what(), std::string(c.error));
        }
    }
}

}  // namespace
