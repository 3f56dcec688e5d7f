/*
 * Builds a text label on a canvas of its own and rewrites it with the smoothed frame rate and the
 * renderer's counts. The constructor leaves the root inactive and marks it persistent; toggle()
 * flips it, and update() writes the label only while it is active. Both reach the objects through
 * handles and skip them once those give null.
 */
#include "app/diagnostics.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

Diagnostics::Diagnostics(engine::World& world) : world_(world) {
    engine::GameObject& root = world.create_object("(diagnostics)");
    root.set_active(false);
    world.mark_persistent(root);
    root.add_component<engine::Canvas>().sort_order = 1000;  // over every game canvas
    engine::GameObject& label = world.create_object("Label", &root);
    auto& rect = label.add_component<engine::RectTransform>();
    // Bottom centre, between the move stick and the buttons: every corner of the HUD is taken.
    rect.anchor_min = rect.anchor_max = rect.pivot = {0.5f, 0};
    rect.anchored_position = {0, 6};
    rect.size_delta = {320, 52};
    auto& text = label.add_component<engine::Text>();
    text.font_size = 20;
    text.alignment = engine::TextAnchor::LowerCenter;
    text.color = {1, 1, 0.3f, 1};
    text.raycast_target = false;  // never takes a touch from the game
    root_ = &root;
    text_ = &text;
}

void Diagnostics::toggle() {
    if (engine::GameObject* root = root_.get()) root->set_active(!root->active_self());
}

void Diagnostics::update(float frame_seconds, const engine::FrameStats& stats) {
    // Runs while the overlay is hidden too, so the average is current when it is shown. Each frame
    // closes a tenth of the gap: after a steady 16.7 ms, one 50 ms frame gives 20 ms.
    smoothed_ += (frame_seconds - smoothed_) * 0.1f;
    engine::GameObject* root = root_.get();
    engine::Text* text = text_.get();
    if (!root || !text || !root->active_self()) return;
    char line[160];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms\n%d draw calls  %d triangles", 1.0f / smoothed_,
                  smoothed_ * 1000.0f, stats.draw_calls, stats.triangles);
    text->text = line;
}

}  // namespace app
