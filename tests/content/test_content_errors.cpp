// Bad content files are refused as a whole, each with a message naming the
// file, the object and the field at fault, and leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_test.h"
#include "engine/content/content_error.h"
#include "engine/content/json_file.h"

namespace {

// One row of the table: a file that must be refused and the text of the refusal. Similar rows can
// fail at different stages. Range 1e39 fits a double but not a float, whose largest value is about
// 3.4e38, so it parses and the error can name the object and field. 1e390 is too large for a
// double as well, so the parser stops first and the error has only a line and column.
struct BadFile {
    // Shown when a row fails, so it should be distinct enough to find the row by.
    const char* what;
    std::string text;
    // The whole of what(): file, object, field and message joined by ": ", without the parts a
    // fault does not have. The file is the one that holds the fault: an unknown field inside a
    // template is reported under the template, but an override of an object the template lacks is
    // reported under the scene that wrote it. Indices count from 0, so Waves_Count[1] is the
    // second wave, after an empty first one.
    std::string error;
};

// Templates and assets named here live in the fixture folder, shown as "fixtures/...".
const BadFile kBadFiles[] = {
    {"malformed JSON", R"({"objects": [})",
     R"(content/scenes/bad.json: line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal)"},
    {"not an object", R"([])",
     R"(content/scenes/bad.json: a scene file is {"objects": [...]}, got an empty array)"},
    {"unknown top-level key", R"({"objects": [], "extra": 1})",
     R"(content/scenes/bad.json: unknown key "extra")"},
    {"objects not a list", R"({"objects": {"name": "A"}})",
     R"(content/scenes/bad.json: field "objects": expected an array, got an object)"},
    {"no objects", R"({})", R"(content/scenes/bad.json: a scene file is {"objects": [...]}, without "objects")"},
    {"object without a name", R"({"objects": [{"tag": "x"}]})",
     R"(content/scenes/bad.json: objects[0]: missing "name")"},
    {"misspelt object key", R"({"objects": [{"name": "A", "compnents": []}]})",
     R"(content/scenes/bad.json: A: unknown key "compnents")"},
    {"name with a slash", R"({"objects": [{"name": "A/B"}]})",
     R"(content/scenes/bad.json: objects[0].name: name "A/B" cannot contain '/')"},
    {"name ending in an index", R"({"objects": [{"name": "Slot[1]"}]})",
     R"(content/scenes/bad.json: objects[0].name: name "Slot[1]" cannot end in [...], which paths use for same-named siblings)"},
    {"empty name", R"({"objects": [{"name": ""}]})",
     R"(content/scenes/bad.json: objects[0].name: an object name cannot be empty)"},
    {"unknown component type", R"({"objects": [{"name": "Player", "components": [{"type": "Camra"}]}]})",
     R"(content/scenes/bad.json: Player: component "Camra": unknown component type)"},
    {"abstract component type", R"({"objects": [{"name": "Player", "components": [{"type": "Abstract"}]}]})",
     R"(content/scenes/bad.json: Player: component "Abstract": this type cannot be created (it is abstract))"},
    {"unknown field",
     R"({"objects": [{"name": "Player", "children": [{"name": "Camera", "components": [{"type": "Gun", "fields": {"Dammage": 1}}]}]}]})",
     R"(content/scenes/bad.json: Player/Camera: component "Gun": unknown field "Dammage")"},
    {"string for an int",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Damage": "lots"}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Damage": expected an integer, got "lots")"},
    {"fraction for an int",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Damage": 2.5}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Damage": expected an integer, got 2.5)"},
    {"int out of range",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Damage": 3000000000}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Damage": 3000000000 is out of range for an int)"},
    {"float out of range",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Range": 1e39}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Range": 1e+39 is out of range for a float)"},
    {"string for a float",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Range": "wide"}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Range": expected a number, got "wide")"},
    {"vector of the wrong size",
     R"({"objects": [{"name": "G", "components": [{"type": "Controller", "fields": {"Offset": [1, 2]}}]}]})",
     R"(content/scenes/bad.json: G: component "Controller" field "Offset": expected an array of 3 numbers, got an array of 2)"},
    {"unknown enum member",
     R"({"objects": [{"name": "S", "components": [{"type": "Soldier", "fields": {"Type": "Laser"}}]}]})",
     R"(content/scenes/bad.json: S: component "Soldier" field "Type": expected one of Rifle (0), Rocket (1), Sniper (2), got "Laser")"},
    {"enum value not a member",
     R"({"objects": [{"name": "S", "components": [{"type": "Soldier", "fields": {"Type": 7}}]}]})",
     R"(content/scenes/bad.json: S: component "Soldier" field "Type": expected one of Rifle (0), Rocket (1), Sniper (2), got 7)"},
    {"unknown layer name", R"({"objects": [{"name": "Player", "layer": "Enemies"}]})",
     R"(content/scenes/bad.json: Player: field "layer": unknown layer "Enemies")"},
    {"layer out of range", R"({"objects": [{"name": "Player", "layer": 40}]})",
     R"(content/scenes/bad.json: Player: field "layer": layer 40 is outside 0..31)"},
    {"unknown layer in a mask",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"mask": ["Enemy", "Ghosts"]}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "mask": unknown layer "Ghosts")"},
    {"dangling reference",
     R"({"objects": [{"name": "Game", "components": [{"type": "Controller", "fields": {"Player": "Playr"}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Player": no object at "Playr")"},
    {"dangling reference deep in a record",
     R"({"objects": [{"name": "Game", "components": [{"type": "Controller", "fields": {"Levels": [{"Level": "Game", "Waves_Count": [{"Waves": []}, {"Waves": ["Nope"]}]}]}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Levels[0].Waves_Count[1].Waves[0]": no object at "Nope")"},
    {"object without the component referred to",
     R"({"objects": [{"name": "A"}, {"name": "Game", "components": [{"type": "Controller", "fields": {"Sidearm": "A"}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Sidearm": "A" has no component of type Gun)"},
    {"component reference naming another type",
     R"({"objects": [{"name": "Game", "components": [{"type": "Controller", "fields": {"Any": {"object": "Game", "type": "Gun"}}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Any": "Game" has no component of type Gun)"},
    {"missing asset",
     R"({"objects": [{"name": "Player", "components": [{"type": "Gun", "fields": {"Shot": "sounds/none.txt"}}]}]})",
     R"(content/scenes/bad.json: Player: component "Gun" field "Shot": sound asset "sounds/none.txt": no such file)"},
    {"missing template file",
     R"({"objects": [{"name": "Level", "children": [{"template": "templates/none.json"}]}]})",
     R"(content/scenes/bad.json: Level: children[0].template: no template file "templates/none.json")"},
    {"scene used as a template", R"({"objects": [{"template": "scenes/menu.json"}]})",
     R"(fixtures/scenes/menu.json: this is a scene file; a template file is {"root": {...}})"},
    {"template including itself", R"({"objects": [{"template": "templates/bad/cycle_a.json"}]})",
     R"(fixtures/templates/bad/cycle_b.json: root.template: template "templates/bad/cycle_a.json" includes itself (templates/bad/cycle_a.json -> templates/bad/cycle_b.json -> templates/bad/cycle_a.json))"},
    {"fault inside a template", R"({"objects": [{"template": "templates/bad/broken.json"}]})",
     R"(fixtures/templates/bad/broken.json: Broken: component "Gun": unknown field "Dmg")"},
    {"override of an object the template lacks",
     R"({"objects": [{"template": "templates/soldier.json", "overrides": {"Body/Nope": {"active": false}}}]})",
     R"(content/scenes/bad.json: Soldier: overrides "Body/Nope": the template has no object "Body/Nope")"},
    {"bound method nobody has",
     R"({"objects": [{"name": "Canvas", "components": [{"type": "Button", "fields": {"onClick": [{"target": "Canvas", "method": "Fier"}]}}]}]})",
     R"(content/scenes/bad.json: Canvas: component "Button" field "onClick.bindings[0]": "Canvas" has no component with a method "Fier")"},
    {"bound method taking another argument",
     R"({"objects": [{"name": "Canvas", "components": [{"type": "Button", "fields": {"onClick": [{"target": "Canvas/Hud", "method": "Select", "argument": "two"}]}}], "children": [{"name": "Hud", "components": [{"type": "Hud"}]}]}]})",
     R"(content/scenes/bad.json: Canvas: component "Button" field "onClick.bindings[0]": method "Select" of "Canvas/Hud" takes an int, not a string)"},
    {"binding without a target",
     R"({"objects": [{"name": "Canvas", "components": [{"type": "Button", "fields": {"onClick": [{"method": "Fire"}]}}]}]})",
     R"(content/scenes/bad.json: Canvas: component "Button" field "onClick.bindings[0]": a binding needs a "target" object)"},
    {"missing setting",
     R"({"objects": [{"name": "Game", "components": [{"type": "Controller", "fields": {"Store": {"setting": "links.nope"}}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Store": setting "links.nope" is not in fixtures/settings.json)"},
    {"nesting too deep",
     R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])",
     R"(content/scenes/bad.json: line 1, column 65: nesting deeper than 64 levels)"},
    {"argument of no known kind",
     R"({"objects": [{"name": "Game", "components": [{"type": "Controller", "fields": {"Constant": true}}]}]})",
     R"(content/scenes/bad.json: Game: component "Controller" field "Constant": expected an int, a float, a string or {"object": path}, got true)"},
    {"template naming itself as an asset",
     R"({"objects": [{"name": "G", "components": [{"type": "Soldier", "fields": {"Bullet": "templates/bad/self_asset.json"}}]}]})",
     R"(fixtures/templates/bad/self_asset.json: Spawner: component "Soldier" field "Bullet": template "templates/bad/self_asset.json" includes itself (templates/bad/self_asset.json -> templates/bad/self_asset.json))"},
    {"misspelt transform key",
     R"({"objects": [{"name": "G", "transform": {"position": [0, 0, 0], "rotate": [0, 0, 0]}}]})",
     R"(content/scenes/bad.json: G: field "transform": unknown key "rotate")"},
    {"zero quaternion", R"({"objects": [{"name": "G", "transform": {"rotation": [0, 0, 0, 0]}}]})",
     R"(content/scenes/bad.json: G: field "transform.rotation": a rotation quaternion cannot have length 0)"},
    {"short hex colour",
     R"({"objects": [{"name": "G", "components": [{"type": "Controller", "fields": {"Tint": "#ff80"}}]}]})",
     R"(content/scenes/bad.json: G: component "Controller" field "Tint": expected a colour "#rrggbb" or "#rrggbbaa", got "#ff80")"},
    {"flag that is not a bool", R"({"objects": [{"name": "G", "active": "yes"}]})",
     R"(content/scenes/bad.json: G: field "active": expected true or false, got "yes")"},
    {"children not a list", R"({"objects": [{"name": "G", "children": {"name": "H"}}]})",
     R"(content/scenes/bad.json: G: field "children": expected an array, got an object)"},
    {"empty file", R"()",
     R"(content/scenes/bad.json: line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
    {"tag that is not a string", R"({"objects": [{"name": "\u00e9t\u00e9"}, {"name": "x", "tag": 5}]})",
     R"(content/scenes/bad.json: x: field "tag": expected a string, got 5)"},
    // Found by the fuzzer: the parser reports a number too large for a double apart from syntax errors.
    {"number too large for the parser",
     R"({"objects": [{"name": "A", "components": [{"type": "Gun", "fields": {"Range": 1e390}}]}]})",
     R"(content/scenes/bad.json: line 1, column 79: number overflow parsing '1e390')"},
    {"invalid UTF-8", "{\"objects\": [{\"name\": \"\xff\"}]}",
     R"(content/scenes/bad.json: line 1, column 24: syntax error while parsing value - invalid string: ill-formed UTF-8 byte)"},
};

// Adds nothing to the base class; it gives these tests a suite name of their own.
class BadContent : public test::ContentTest {};

// Runs the whole table against one world. A row passes when the load throws ContentError with the
// exact text and both the root names and the live handle count are what they were before the first
// row. Because the world is shared, anything a refused file left behind would still be there for
// the rows after it.
TEST_F(BadContent, EachBadFileIsRefusedWithItsExactErrorAndLeavesNothing) {
    // With an object already in the world, the check on root names also catches a clean-up that
    // removes too much; an empty world could only show leftovers.
    world.create_object("Existing");
    // Taken after Existing is made, so its handles are part of the baseline. The count can reveal
    // something still alive that no root leads to, which the names alone cannot.
    const size_t handles = engine::detail::HandleTable::instance().live_count();
    for (const BadFile& bad : kBadFiles) {
        // All rows fail at the same source lines, so this trace is what tells them apart.
        SCOPED_TRACE(bad.what);
        try {
            // The text comes from memory, and the path supplies the name that errors in it begin
            // with.
            content().add_scene_text(bad.text, "content/scenes/bad.json");
            // ADD_FAILURE records the failure and goes on, where FAIL would return from the test
            // and skip the remaining rows. An exception of another type is not caught below and
            // ends the test.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            // bad.error is a std::string, so this compares characters and not pointers; a single
            // changed quote or space in a message fails the row.
            EXPECT_EQ(e.what(), bad.error);
        }
        // Placed after the try block, so it runs whether the row was refused or loaded.
        EXPECT_EQ(root_names(), std::vector<std::string>{"Existing"});
        // The baseline is not taken again for each row, so one leaked handle also fails the rows
        // that follow; the first failing row is the one to look at.
        EXPECT_EQ(engine::detail::HandleTable::instance().live_count(), handles);
    }
}

// Checks separately the parts that the table sees only joined in what(). The fault is in a child,
// so object() has to be the path from the root, Player/Camera, and field() carries the component
// type along with the field name. The "string for a float" row has the same fault on a root
// object, so a change in how these parts are worded shows up there too.
TEST_F(BadContent, TheErrorKeepsFileObjectAndFieldApart) {
    try {
        // The raw literal spans two lines; the line break and indent fall between JSON tokens,
        // where whitespace has no meaning.
        content().add_scene_text(R"({"objects": [{"name": "Player", "children": [{"name": "Camera",
            "components": [{"type": "Gun", "fields": {"Range": "wide"}}]}]}]})",
                                 "content/scenes/x.json");
        // Returning here loses nothing, because the checks below need a caught error.
        FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), "content/scenes/x.json");
        EXPECT_EQ(e.object(), "Player/Camera");
        EXPECT_EQ(e.field(), "component \"Gun\" field \"Range\"");
        // The refused value is shown as it is written in JSON: the string keeps its quotes, while
        // the table's number rows show 2.5 and 7 bare.
        EXPECT_EQ(e.message(), "expected a number, got \"wide\"");
    }
}

// Goes through add_scene, so here the path is under test as well as the content. The second path
// climbs out of the fixture folder and names it again, and is still refused. The third is
// absolute, and its error has no "fixtures/" in front. The last names a file that can be read but
// is of the wrong kind, the reverse of the table's "scene used as a template" row.
TEST_F(BadContent, FilesThatCannotBeReadAreRefusedByName) {
    struct Case {
        std::string path, error;
    } cases[] = {
        {"scenes/none.json", "fixtures/scenes/none.json: no such file"},
        {"../fixtures/scenes/fixture.json",
         "fixtures/../fixtures/scenes/fixture.json: content path \"../fixtures/scenes/fixture.json\" leaves "
         "the "
         "content folder"},
        {"/etc/passwd", "/etc/passwd: content path \"/etc/passwd\" must be relative to the content folder"},
        {"templates/soldier.json",
         "fixtures/templates/soldier.json: this is a template file; a scene file is {\"objects\": [...]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            content().add_scene(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
    // Nothing was created before the loop, so one check after it covers all the cases: a root left
    // by an earlier one would still be here.
    EXPECT_TRUE(world.roots().empty());
}

// The text is 26 bytes over the limit: 24 before the padding and 2 after it. It is well-formed
// JSON with an unknown key, "pad", so a loader that got as far as checking keys would complain
// about that; the size message shows that the limit came first. Building the text from
// kMaxContentFileBytes keeps the test valid when the limit changes.
TEST_F(BadContent, AFileOverTheSizeLimitIsRefusedBeforeParsing) {
    const std::string big =
        "{\"objects\": [], \"pad\": \"" + std::string(engine::kMaxContentFileBytes, ' ') + "\"}";
    try {
        content().add_scene_text(big, "content/scenes/big.json");
        FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "content/scenes/big.json: file is " + std::to_string(big.size()) +
                                             " bytes, over the limit of " +
                                             std::to_string(engine::kMaxContentFileBytes));
    }
    // The same from disk, where the size is known before reading.
    auto file = std::filesystem::temp_directory_path() / "content_test_big.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read below. Opening it for output also empties a file of the same
    // name left by an earlier run.
    std::ofstream(file, std::ios::binary) << big;
    try {
        // The second argument is a display name and need not match the path on disk.
        engine::read_content_json(file, "content/big.json");
        FAIL() << "read";
    } catch (const engine::ContentError& e) {
        // message() leaves out the file name, so this is the wording of the first half without its
        // prefix.
        EXPECT_EQ(e.message(), "file is " + std::to_string(big.size()) + " bytes, over the limit of " +
                                   std::to_string(engine::kMaxContentFileBytes));
    }
    std::filesystem::remove(file);
}

// Tries the limit itself and one level past it, so an off-by-one in the depth count fails one of
// the two checks.
TEST_F(BadContent, NestingUpToTheLimitIsFineAndOneLevelMoreIsNot) {
    // The depth equals the number of opening brackets: nested(2) is "[[]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // A bare array is accepted because this call only parses. That a scene must be an object is
    // checked when it is added as one, as the table's "not an object" row shows.
    EXPECT_NO_THROW(engine::parse_content_json(nested(engine::kMaxJsonDepth), "deep.json"));
    // The table's nesting row prints a limit of 64, so this text has 65 opening brackets and fails
    // at the last of them. The check after this one puts 101 brackets inside a string, past the
    // limit if they counted, with an escaped quote among them that must not end the string; its
    // real depth is 1.
    EXPECT_THROW(engine::parse_content_json(nested(engine::kMaxJsonDepth + 1), "deep.json"),
                 engine::ContentError);
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(engine::parse_content_json("[\"" + std::string(100, '[') + "\\\"[\"]", "deep.json"));
}

}  // namespace
