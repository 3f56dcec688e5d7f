/*
 * Checks how clip and controller JSON is read: the values and defaults that good text gives, and
 * the messages that refuse bad text. Inline cases go through the fixture's builders, and error_of
 * turns a thrown AssetError into a string to search. The ContentFolder cases write real files to a
 * temporary folder and load them through an AssetRegistry, which adds file names and sharing to
 * the picture. The last test looks up the registered component types and the field kinds by which
 * content reaches them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "engine/anim/anim_assets.h"
#include "engine/anim/anim_types.h"
#include "engine/anim/clip.h"
#include "engine/anim/controller.h"

using engine::AnimationClip;
using engine::AnimatorController;
using engine::AssetError;
using engine::AssetRegistry;
using engine::Quat;

namespace {

// Runs the load and returns the text of its AssetError. A load that wrongly succeeds gives "(no
// error)", which matches no expected message and shows up in the failure output. Exceptions of
// other types pass through and fail the test.
std::string error_of(const std::function<void()>& load) {
    try {
        load();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ClipFile, KeysAndEventsAreReadWithTheirUnitsAndTypes) {
    // Rotations come in two forms: three numbers are Euler angles in degrees, four are a
    // quaternion. The events are listed out of time order, with three of them sharing 0.3, so both
    // the sorting and the order of ties can be seen below.
    auto c = test::clip(R"({
        "name": "fire", "loop": true,
        "tracks": [
            {"path": "Arm/Gun", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, -0.1]}],
                                "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 90, 0]}]},
            {"scale": [{"time": 0.1, "value": [1, 2, 1]}], "rotation": [{"time": 0, "value": [0, 0, 0, 1]}]}
        ],
        "events": [{"time": 0.3, "method": "B", "argument": 2.5},
                   {"time": 0.1, "method": "A", "argument": 2},
                   {"time": 0.3, "method": "C", "argument": "x"},
                   {"time": 0.3, "method": "D", "argument": {"object": "Arm"}},
                   {"time": 0.35, "method": "E"}]
    })");
    EXPECT_EQ(c->name, "fire");
    EXPECT_TRUE(c->loop);
    // The latest time is the rotation key at 0.4; the last event, at 0.35, comes before it.
    EXPECT_FLOAT_EQ(c->length, 0.4f) << "the last key or event when no length is given";
    ASSERT_EQ(c->tracks.size(), 2u);
    EXPECT_EQ(c->tracks[0].path, "Arm/Gun");
    EXPECT_TRUE(c->tracks[1].path.empty()) << "no path: the object itself";
    // 0.2 is halfway between the keys at 0 and 0.4, so a turn of 90 degrees about y gives 45.
    const Quat& half = AnimationClip::sample(c->tracks[0].rotation, 0.2f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45, 0.01f);
    // Halfway between the keys at 0 and 0.2, z is half of -0.1.
    EXPECT_EQ(AnimationClip::sample(c->tracks[0].position, 0.1f), engine::Vec3(0, 0, -0.05f));
    EXPECT_EQ(AnimationClip::sample(c->tracks[0].position, 5.0f), engine::Vec3(0, 0, -0.1f))
        << "holds past the end";
    // In time order; ints stay ints and floats floats, since handlers do not convert.
    ASSERT_EQ(c->events.size(), 5u);
    // A was second in the text but has the earliest time. B, C and D, all at 0.3, keep the order
    // they were written in, so handlers at the same time run in a predictable order.
    EXPECT_EQ(c->events[0].method, "A");
    EXPECT_EQ(std::get<int32_t>(c->events[0].argument), 2);
    EXPECT_EQ(std::get<float>(c->events[1].argument), 2.5f);
    EXPECT_EQ(std::get<std::string>(c->events[2].argument), "x");
    // An object argument is kept as a flag and a path, since a clip is shared and belongs to no
    // one object whose parts it could point to.
    EXPECT_TRUE(c->events[3].object_argument);
    EXPECT_EQ(c->events[3].object_path, "Arm");
    EXPECT_EQ(engine::kind_of(c->events[4].argument), engine::ArgKind::None);
}

TEST(ClipFile, MistakesAreRefusedNamingTheFieldAndWhy) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row holds one mistake and a piece of the message it must give. Indexes in messages
    // count from 0: position[1] is the second key, refused because its 0.2 comes after 0.5.
    const Case cases[] = {
        {R"({"lenght": 1})", "test.clip.json: lenght: not a clip field"},
        {R"({"tracks": [{"path": "A"}]})", "test.clip.json: tracks[0]: a track with no keys"},
        {R"({"tracks": [{"position": [{"time": 0.5, "value": [0,0,0]}, {"time": 0.2, "value": [0,0,0]}]}]})",
         "tracks[0].position[1].time: keys must go forward in time"},
        {R"({"tracks": [{"position": [{"time": 0, "value": [0,0]}]}]})",
         "tracks[0].position[0].value: expected 3 numbers"},
        {R"({"tracks": [{"rotation": [{"time": 0, "value": [0,0,0,0]}]}]})", "a rotation of zero length"},
        {R"({"tracks": [{"pos": []}]})", "tracks[0].pos: not a track field"},
        {R"({"events": [{"time": 0.1}]})", "events[0].method: expected a method name"},
        {R"({"events": [{"method": "A"}]})", "events[0].time: missing"},
        {R"({"events": [{"time": 0.1, "method": "A", "argument": [1]}]})",
         "events[0].argument: expected an int"},
        {R"({"events": [{"time": -1, "method": "A"}]})", "events[0].time: negative"},
        {R"({"length": 0.1, "events": [{"time": 0.5, "method": "A"}]})",
         "length: shorter than its last key or event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The second load runs only when the check fails, to print the whole message that came
        // instead.
        EXPECT_NE(error_of([&] { test::clip(c.json); }).find(c.message), std::string::npos)
            << error_of([&] { test::clip(c.json); });
    }
}

TEST(ControllerFile, MistakesAreRefusedNamingTheFieldAndWhy) {
    // One parameter of each type, so each kind of test in a condition can be tried on a type that
    // does not allow it.
    const std::string params = R"("parameters": [{"name": "On", "type": "bool"}, {"name": "N", "type": "int"},
                                                 {"name": "F", "type": "float"}, {"name": "Go", "type": "trigger"}])";
    const std::string states = R"("states": [{"name": "A"}, {"name": "B"}])";
    // Wraps one transition in an otherwise valid controller, so an error can only come from that
    // transition, and its index in the message is 0.
    auto with_transition = [&](const std::string& t) {
        return "{" + params + "," + states + R"(, "transitions": [)" + t + "]}";
    };
    struct Case {
        // A string rather than a literal, because with_transition puts its text together at run
        // time.
        std::string json;
        const char* message;
    };
    // Clip errors carry the state's field in front: a named file fails with the text thrown by the
    // fixture's loader, an inline clip with its own field, as in states[0].clip: tracks. A
    // transition with neither "from" nor "any_state" and one with both get the same message, since
    // exactly one of them must be given.
    const Case cases[] = {
        {R"({"states": []})", "test.animator.json: states: expected a list of at least one state"},
        {R"({"states": [{"name": "A"}], "layers": 2})", "layers: not a field here"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: \"A\" is there twice"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed: negative"},
        {R"({"states": [{"name": "A"}], "entry": "Z"})", "entry: no state \"Z\""},
        {R"({"parameters": [{"name": "X", "type": "double"}], "states": [{"name": "A"}]})",
         "parameters[0].type: expected bool, int, float or trigger"},
        {R"({"parameters": [{"name": "X", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "parameters[0].default: a trigger has no default"},
        {R"({"parameters": [{"name": "X", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
         "parameters[0].default: expected an int"},
        {R"({"states": [{"name": "A", "clip": "missing.clip.json"}]})",
         "states[0].clip: no clip files in this test: missing.clip.json"},
        {R"({"states": [{"name": "A", "clip": {"tracks": 3}}]})",
         "test.animator.json: states[0].clip: tracks: expected a list"},
        {with_transition(R"({"from": "A", "to": "B"})"), "transitions[0]: needs conditions or an exit time"},
        {with_transition(R"({"from": "A", "to": "C", "exit_time": 1})"), "transitions[0].to: no state \"C\""},
        {with_transition(R"({"to": "B", "exit_time": 1})"),
         "transitions[0]: give either \"from\" or \"any_state\": true"},
        {with_transition(R"({"from": "A", "any_state": true, "to": "B", "exit_time": 1})"), "give either"},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Nope", "is": true}]})"),
         "transitions[0].conditions[0].parameter: no parameter \"Nope\""},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "N", "is": true}]})"),
         "conditions[0].is: only for bool parameters"},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "On", "greater": 1}]})"),
         "conditions[0].greater: not for bool parameters"},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "F", "equals": 1}]})"),
         "conditions[0].equals: only for int parameters"},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "is": true}]})"),
         "conditions[0]: a trigger condition is just the parameter"},
        {with_transition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "N"}]})"),
         "conditions[0]: expected one test"},
        {with_transition(R"({"from": "A", "to": "B", "exit_time": 1, "can_transition_to_self": true})"),
         "transitions[0].can_transition_to_self: only for any-state transitions"},
        {with_transition(R"({"from": "A", "to": "B", "exit_time": 1, "offset": 2})"),
         "transitions[0].offset: expected 0..1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The message is kept, so the check and the failure output use one and the same load.
        const std::string error = error_of([&] { test::controller(c.json); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Real files under a content folder, through the asset registry.
struct ContentFolder : ::testing::Test {
    // One folder per test: tests run side by side.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("animtest-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Declared after root, because members are initialised in that order and the registry is built
    // from the path.
    AssetRegistry assets{root};
    ContentFolder() {
        // Clears what a run that was cut short may have left under the same name, then makes the
        // anim folder. The folder must exist before write is called, since an ofstream creates
        // files but no directories.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "anim");
        // Must come before the first get, which needs a loader for the asset's type.
        engine::add_animation_loaders(assets);
    }
    ~ContentFolder() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, so it closes at the end of the statement and the file is complete
    // before a test loads it.
    void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
};

TEST_F(ContentFolder, ControllersLoadTheirClipFilesAsSharedAssets) {
    // The clip loops and has no "name", so the checks below can tell its own settings from those
    // of the states that use it.
    write(
        "anim/walk.clip.json",
        R"({"loop": true, "tracks": [{"position": [{"time": 0, "value": [0,0,0]}, {"time": 1, "value": [0,1,0]}]}]})");
    write("anim/a.animator.json", R"({"states": [{"name": "Walk", "clip": "anim/walk.clip.json"}]})");
    write(
        "anim/b.animator.json",
        R"({"states": [{"name": "Idle"}, {"name": "Walk", "clip": "anim/walk.clip.json", "loop": false}]})");
    auto a = assets.get<AnimatorController>("anim/a.animator.json");
    auto b = assets.get<AnimatorController>("anim/b.animator.json");
    // Compares the pointers, not the contents: two separate loads of the same file would give
    // equal clips at different addresses and fail here.
    EXPECT_EQ(a->states[0].clip, b->states[1].clip) << "one clip, loaded once";
    // The file name without its .clip.json ending.
    EXPECT_EQ(a->states[0].clip->name, "walk") << "named after its file";
    EXPECT_TRUE(a->states[0].loop) << "the clip's own setting";
    // The override lives in the state. The clip is shared, so changing it there would also stop
    // the looping in the first controller.
    EXPECT_FALSE(b->states[1].loop) << "the state's setting wins";
    EXPECT_EQ(assets.get<AnimationClip>("anim/walk.clip.json").ptr, a->states[0].clip);
}

TEST_F(ContentFolder, BrokenFilesAreRefusedNamingTheFile) {
    // The text breaks off after 12 characters, so the parser reports the end of input at column
    // 13.
    write("anim/bad.clip.json", R"({"tracks": [)");
    write("anim/uses_bad.animator.json", R"({"states": [{"name": "A", "clip": "anim/bad.clip.json"}]})");
    write("anim/uses_missing.animator.json", R"({"states": [{"name": "A", "clip": "anim/none.clip.json"}]})");
    EXPECT_NE(error_of([&] {
                  assets.get<AnimationClip>("anim/bad.clip.json");
              }).find("anim/bad.clip.json: line 1, column 13: syntax error"),
              std::string::npos);
    const std::string nested =
        error_of([&] { assets.get<AnimatorController>("anim/uses_bad.animator.json"); });
    // The message is built from the outside in: the controller file, the field that names the
    // clip, the clip file, then the place in it. Someone reading it can go straight to the broken
    // file.
    EXPECT_NE(nested.find("anim/uses_bad.animator.json: states[0].clip: anim/bad.clip.json: line 1, column 13: syntax error"),
              std::string::npos)
        << nested;
    // A missing file is reported against the field that asked for it, just as a broken one is.
    EXPECT_NE(error_of([&] {
                  assets.get<AnimatorController>("anim/uses_missing.animator.json");
              }).find("states[0].clip: anim/none.clip.json: no such file"),
              std::string::npos);
}

}  // namespace

namespace {

TEST(AnimTypes, ContentNamesAndAssetFieldsReachTheComponents) {
    // The types must be registered before they can be found by name.
    engine::register_animation_types();
    const engine::TypeInfo* animator = engine::Registry::instance().find("Animator");
    const engine::TypeInfo* player = engine::Registry::instance().find("ClipPlayer");
    // Stops the test here if either is missing, because both pointers are used below.
    ASSERT_TRUE(animator && player);
    // The loader finds asset fields by kind and sets them by content path.
    const engine::FieldInfo* controller = animator->find_field("controller");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->type->custom_kind, "animator");
    const engine::FieldInfo* clips = player->find_field("clips");
    // The field is a list, so the asset kind sits on its element type, and that pointer is checked
    // before use.
    ASSERT_TRUE(clips && clips->type->element);
    EXPECT_EQ(clips->type->element->custom_kind, "clip");
    EXPECT_EQ(player->find_field("clip")->type->custom_kind, "clip");
    for (const char* name : {"speed", "unscaled_time"}) EXPECT_TRUE(animator->find_field(name)) << name;
    // Methods must be reflected to be called by name, as a message does.
    EXPECT_TRUE(animator->find_method("set_trigger"));
    EXPECT_TRUE(player->find_method("play"));
}

}  // namespace
