// Every content file the game reads goes through one file layer: the same size
// limit, the same check that a path stays inside the content folder, and
// errors that name the file (and, inside it, the object and the field).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/registration.h"
#include "engine/content/asset.h"
#include "engine/content/content.h"
#include "engine/content/content_error.h"
#include "engine/content/content_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace fs = std::filesystem;

namespace {

// Temporary content folder, named by process id and object address so that several can exist at
// once; some tests need one inside and one outside the content root.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("content-files-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    // Creates missing parent folders, so names such as "materials/red.json" work directly. Binary
    // mode keeps the byte count exact, and the stream is closed before the path is returned.
    fs::path write(const std::string& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
};

// The message of whatever `load` throws, or "" when it loads.
std::string error_of(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A registry rooted at its own folder. The folder is declared first because the registry is built
// from its path, and the loaders must be registered before any kind can be loaded.
struct Assets {
    Folder content;
    engine::AssetRegistry registry{content.path};
    Assets() { app::register_everything(registry); }
    // Gives back only the error text, "" for success; the loaded asset itself is dropped.
    std::string load(const char* kind, const std::string& path) {
        return error_of([&] { registry.load(kind, path); });
    }
};

TEST(ContentFiles, EveryKindOfFileIsHeldToItsSizeLimit) {
    struct Case {
        const char* kind;
        const char* path;
        size_t limit;
    };
    // The limit goes with the file's format and not with the asset kind: a texture described in
    // JSON has the text limit, a PNG texture the binary one.
    const Case cases[] = {
        {"material", "materials/big.json", engine::kMaxContentFileBytes},
        {"mesh", "meshes/big.json", engine::kMaxContentFileBytes},
        {"texture", "textures/big.json", engine::kMaxContentFileBytes},
        {"clip", "anims/big.json", engine::kMaxContentFileBytes},
        {"animator", "anims/big.controller.json", engine::kMaxContentFileBytes},
        {"texture", "textures/big.png", engine::kMaxContentBinaryBytes},
        {"sound", "sounds/big.wav", engine::kMaxContentBinaryBytes},
        {"font", "fonts/big.ttf", engine::kMaxContentBinaryBytes},
    };
    Assets assets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Sparse: the size is what is checked, before anything is read.
        fs::resize_file(assets.content.write(c.path, ""), c.limit + 1);
        const std::string error = assets.load(c.kind, c.path);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find("over the limit of " + std::to_string(c.limit)), std::string::npos) << error;
    }
    // The input map is loaded by full path without the registry, so it needs its own check that
    // the same limit applies.
    Folder other;
    fs::resize_file(other.write("input.json", ""), engine::kMaxContentFileBytes + 1);
    const std::string error = error_of([&] { engine::InputMap::load(other.path / "input.json"); });
    // 16777217 is one byte more than 16 * 1024 * 1024.
    EXPECT_NE(error.find("input.json: file is 16777217 bytes, over the limit"), std::string::npos) << error;
}

// The check looks at where the path really leads, not only at its text.
TEST(ContentFiles, ALinkInsideTheFolderCannotReachOutsideIt) {
    Assets assets;
    Folder outside;
    const std::string material = R"({"color": [1, 0, 0]})";
    // The outside file is a valid material, so a refusal can come only from where the link leads
    // and not from the content.
    outside.write("secret.json", material);
    fs::create_directories(assets.content.path / "materials");
    fs::create_symlink(outside.path / "secret.json", assets.content.path / "materials" / "linked.json");
    // Here the link is a folder in the middle of the path and the last part is a plain file, so
    // checking just the final name for a link would not be enough.
    fs::create_directory_symlink(outside.path, assets.content.path / "linked_folder");
    for (const char* path : {"materials/linked.json", "linked_folder/secret.json"}) {
        SCOPED_TRACE(path);
        const std::string error = assets.load("material", path);
        EXPECT_NE(error.find(std::string("content path \"") + path + "\" leads outside the content folder"),
                  std::string::npos)
            << error;
    }
    // A link that stays inside is an ordinary file.
    assets.content.write("materials/red.json", material);
    // The same material through a link whose target is inside the folder must load, which shows
    // that links as such are not refused.
    fs::create_symlink(assets.content.path / "materials" / "red.json", assets.content.path / "materials" / "alias.json");
    EXPECT_EQ(assets.load("material", "materials/alias.json"), "");
}

TEST(ContentFiles, NumbersOutsideTheirRangeNameTheFileObjectAndField) {
    Folder other;
    const std::string input = R"({"buttons": {}, "axes": {"Horizontal": {"dead_zone": 1e400}}})";
    // 1e400 does not fit a double, so the JSON parser itself stops, at column 54 where the number
    // starts. No axis or field is named because the document was never read as an input map.
    EXPECT_EQ(error_of([&] { engine::InputMap::load(other.write("input.json", input)); }),
              (other.path / "input.json").string() + ": line 1, column 54: number overflow parsing '1e400'");
    // -0.5 parses well, so this time the range check answers, and it can name the axis and the
    // field.
    const std::string dead = R"({"buttons": {}, "axes": {"Horizontal": {"dead_zone": -0.5}}})";
    EXPECT_NE(error_of([&] { engine::InputMap::load(other.write("input.json", dead)); })
                  .find("input.json: axes/Horizontal: \"dead_zone\" must be a number from 0 up to (not including) 1, "
                        "got -0.5"),
              std::string::npos);

    engine::log::set_console(false);
    engine::World world;
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    struct Case {
        const char* component;
        const char* fields;
        const char* error;
    };
    // The third case gives only the start of its message. 1e39 fits a double but not a float,
    // whose largest value is about 3.4e38.
    const Case scenes[] = {
        {"Text", R"({"font_size": -64})",
         R"(bad.json: Title: component "Text" field "font_size": expected a number from 1 to 1000, got -64)"},
        {"Camera", R"({"near_clip": -0.3})",
         R"(bad.json: Title: component "Camera" field "near_clip": expected a number from 0.001 to 100000, got -0.3)"},
        {"Camera", R"({"far_clip": 1e39})", R"(bad.json: Title: component "Camera" field "far_clip": )"},
    };
    for (const Case& c : scenes) {
        SCOPED_TRACE(c.fields);
        // Wraps the fields in the smallest scene that has an object and a component. "bad.json" is
        // only a label for messages; no such file is written.
        const std::string scene = std::string(R"({"objects": [{"name": "Title", "components": [{"type": ")") +
                                  c.component + R"(", "fields": )" + c.fields + "}]}]}";
        const std::string error = error_of([&] { content.add_scene_text(scene, "bad.json"); });
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }

    Assets assets;
    const std::pair<std::string, std::string> textures[] = {
        {R"({"procedural": "checker", "cells": 0})", "field \"cells\": expected a whole number from 1 to 64, got 0"},
        {R"({"procedural": "noise", "scale": 1e39})", "field \"scale\": expected a number from 0.001 to 4096"},
        {R"({"procedural": "solid", "color": [2, 0, 0]})", "colour channels must be numbers from 0 to 1"},
    };
    for (const auto& [text, why] : textures) {
        SCOPED_TRACE(text);
        assets.content.write("textures/t.json", text);
        // Every round rewrites the same path, so anything the registry still holds for it has to
        // be let go, or an older texture could answer for the new text.
        assets.registry.collect_unused();
        const std::string error = assets.load("texture", "textures/t.json");
        EXPECT_NE(error.find("t.json"), std::string::npos) << error;
        // Only part of the message is compared, since the file name is checked separately above.
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

}  // namespace
