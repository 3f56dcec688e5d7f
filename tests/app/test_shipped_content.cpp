/*
 * Loads the game's own content tree through a world with in-memory preferences and the app's
 * registered types, each scene of the build list by index and then each JSON file below the
 * templates folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/registration.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace {

// The game's own content with every type of the game registered, as the app runs it.
TEST(ShippedContent, EverySceneOfTheBuildListAndEveryTemplateLoads) {
    engine::Prefs prefs(engine::Prefs::kInMemory);
    engine::World world;
    world.set_prefs(&prefs);
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    content.set_root(app::find_content_root());
    const auto& scenes = content.scenes().build_list();
    ASSERT_EQ(scenes.size(), 2u);
    for (int index = 0; index < static_cast<int>(scenes.size()); ++index) {
        SCOPED_TRACE(scenes[static_cast<size_t>(index)]);
        // The inner check wants a non-empty result, and the outer one turns a throw into a failure
        // of this scene alone, so the loop still reaches the next one.
        EXPECT_NO_THROW(EXPECT_FALSE(content.scenes().load_scene_now(index).empty()));
    }
    size_t templates = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content.root() / "templates")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = std::filesystem::relative(entry.path(), content.root()).generic_string();
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(content.load_template(path));
        ++templates;
    }
    // Without this check a templates folder holding no JSON would pass with nothing loaded.
    EXPECT_GT(templates, 0u);
    EXPECT_TRUE(content.settings().has("links.privacy_policy"));
}

}  // namespace
