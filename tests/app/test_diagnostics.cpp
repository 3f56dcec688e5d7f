/*
 * Drives the overlay on a bare world through its toggle and update calls, checking the label's
 * text and that its root object survives a scene unload.
 */
#include <gtest/gtest.h>

#include "app/diagnostics.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"

namespace {

TEST(Diagnostics, TheOverlayTogglesShowsFrameRateAndDrawCallsAndOutlivesSceneLoads) {
    engine::World world;
    app::Diagnostics overlay(world);
    engine::GameObject* root = world.find_path("(diagnostics)");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->active_self());  // off until asked for

    overlay.toggle();
    engine::FrameStats stats;
    stats.draw_calls = 54;
    stats.triangles = 1200;
    // 200 frames of 0.02 s make 4 s at a steady 50 fps, time enough for the label to refresh.
    for (int i = 0; i < 200; ++i) overlay.update(1.0f / 50, stats);
    const std::string& text = root->find_child("Label")->get_component<engine::Text>()->text;
    EXPECT_NE(text.find("50 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("54 draw calls"), std::string::npos) << text;

    world.unload_scene();
    // Comparing pointers shows the object was kept, not built again.
    EXPECT_EQ(world.find_path("(diagnostics)"), root);
    overlay.toggle();
    EXPECT_FALSE(root->active_self());
}

}  // namespace
