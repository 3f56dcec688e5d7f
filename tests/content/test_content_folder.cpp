// The files of the content folder itself: settings, layer names, the build list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_test.h"
#include "engine/content/content_error.h"

namespace {

// Checks how the content folder's own files, settings.json, layers.json and build.json, are read
// and refused. The tests start on the fixture folder that the base class has set as root, then
// some of them write a scratch folder and switch to it with set_root. Every scratch folder of a
// test has the same path, so making a new one wipes the one before, and the destructor removes the
// last.
class ContentFolder : public test::ContentTest {
protected:
    // A scratch content folder named "content" with the given files.
    std::filesystem::path folder(const std::vector<std::pair<std::string, std::string>>& files) {
        // The process id keeps test processes running side by side out of each other's files. The
        // last part has to be "content", since the expected errors begin with that folder name.
        auto dir = std::filesystem::temp_directory_path() /
                   ("content_folder_test_" + std::to_string(::getpid())) / "content";
        // Without this a bad layers.json from one case would still be there when the next case
        // tests settings.json.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The stream is a temporary that closes at the end of its statement, so each text is on
        // disk before the folder is read.
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        // The parent is kept, so that cleaning up also removes the directory named after the
        // process.
        made_ = dir.parent_path();
        return dir;
    }
    ~ContentFolder() override {
        if (!made_.empty()) std::filesystem::remove_all(made_);
    }
    std::filesystem::path made_;
};

TEST_F(ContentFolder, SettingsAreReadByDottedKeyWithTheirTypesChecked) {
    const engine::Settings& settings = content().settings();
    EXPECT_EQ(settings.text("links.store"), "https://example.com/store/shooter");
    EXPECT_EQ(settings.integer("tuning.retries"), 3);
    // A whole number in the file can be read both as an integer and as a float.
    EXPECT_EQ(settings.number("tuning.retries"), 3.0f);
    EXPECT_TRUE(settings.has("links"));
    // The path runs through "links.store", which is a string and has no keys; has() answers false
    // here instead of throwing.
    EXPECT_FALSE(settings.has("links.store.deeper"));

    struct Case {
        std::function<void()> read;
        std::string error;
    } cases[] = {
        {[&] { settings.text("links.privacy"); },
         R"(fixtures/settings.json: setting "links.privacy": missing)"},
        {[&] { settings.text("tuning.retries"); },
         R"(fixtures/settings.json: setting "tuning.retries": expected a string, got 3)"},
        {[&] { settings.flag("links.store"); },
         R"(fixtures/settings.json: setting "links.store": expected true or false, got "https://example.com/store/shooter")"},
        {[&] { settings.integer("links"); },
         R"(fixtures/settings.json: setting "links": expected an integer, got an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST_F(ContentFolder, TheFolderGivesTheBuildListAndLayerNames) {
    EXPECT_THAT(content().scenes().build_list(),
                testing::ElementsAre("scenes/menu.json", "scenes/game.json"));
    EXPECT_EQ(content().layers().find("Enemy"), 9);
    EXPECT_EQ(content().layers().name(8), "Player");
    EXPECT_EQ(content().layers().find("Ghosts"), std::nullopt);

    // A folder without these files has no scenes, only the default layer and no settings.
    content().set_root(folder({}));
    EXPECT_TRUE(content().scenes().build_list().empty());
    EXPECT_EQ(content().layers().find("Default"), 0);
    EXPECT_EQ(content().layers().find("Enemy"), std::nullopt);
    EXPECT_FALSE(content().settings().has("links.store"));
}

TEST_F(ContentFolder, ABadFolderFileIsRefusedAndChangesNothing) {
    struct Case {
        std::string file, text, error;
    } cases[] = {
        {"layers.json", R"({"layers": {"Enemy": 32}})",
         R"(content/layers.json: layer "Enemy": expected a number from 0 to 31, got 32)"},
        {"layers.json", R"({"layers": {"Enemy": 9, "Foe": 9}})",
         R"(content/layers.json: layer "Foe": layer 9 is already named "Enemy")"},
        {"layers.json", R"(["Default"])",
         R"(content/layers.json: expected an object {"layers": {name: number}})"},
        {"settings.json", R"(["a"])", R"(content/settings.json: expected an object of settings)"},
        {"settings.json", R"({"links": })",
         R"(content/settings.json: line 1, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal)"},
        {"build.json", R"({"scenes": ["scenes/menu.json", 1]})",
         R"(content/build.json: scenes[1]: expected a content path, got 1)"},
        {"build.json", R"({"scene": []})", R"(content/build.json: expected {"scenes": [content paths]})"},
    };
    // The syntax error's column counts from 1: in {"links": } the closing brace is the eleventh
    // character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            content().set_root(folder({{c.file, c.text}}));
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        // A refused folder must leave the old root, layers and build list in place together. The
        // settings cases have no layers.json or build.json, so a half-made switch would show here
        // as a missing "Enemy" or an empty list.
        EXPECT_EQ(content().root(), SHOOTER_CONTENT_FIXTURES);
        EXPECT_EQ(content().layers().find("Enemy"), 9);
        EXPECT_EQ(content().scenes().build_list().size(), 2u);
    }
}

}  // namespace
