/*
 * Gives UI tests short calls that create an object in the world they are handed, fill in its
 * layout fields and return the component just added. The caller can then adjust that component, as
 * when a test moves one anchor to stretch a bar. Buttons are built from images and images from
 * anchored rectangles, so point anchoring is set up in a single place. The builder keeps only a
 * reference to the world, which must outlive it.
 */
#pragma once
// Builds user interfaces in code: a canvas at a reference resolution and
// elements placed by anchors, in a world whose screen has a chosen size.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace test {

struct UiBuilder {
    engine::World& world;

    engine::Canvas& canvas(engine::Vec2 reference = {1280, 720}, float match = 0.5f,
                           const std::string& name = "Canvas") {
        engine::GameObject& o = world.create_object(name);
        auto& c = o.add_component<engine::Canvas>();
        c.reference_resolution = reference;
        c.match_width_or_height = match;
        return c;
    }

    // An element anchored at a point of its parent (anchor_min == anchor_max == anchor).
    engine::RectTransform& rect(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& o = world.create_object(name, &parent);
        auto& r = o.add_component<engine::RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so size_delta is the
        // element's full size.
        r.anchor_min = r.anchor_max = anchor;
        r.anchored_position = position;
        r.size_delta = size;
        r.pivot = pivot;
        return r;
    }

    // An element stretched over the parent's rectangle with margins (left, bottom, right, top).
    engine::RectTransform& stretch(engine::GameObject& parent, const std::string& name,
                                   engine::Vec4 margins = {0, 0, 0, 0}) {
        engine::GameObject& o = world.create_object(name, &parent);
        auto& r = o.add_component<engine::RectTransform>();
        r.anchor_min = {0, 0};
        r.anchor_max = {1, 1};
        r.pivot = {0.5f, 0.5f};
        // The size shrinks by both margins and the centre shifts by half their difference. Margins
        // {10, 20, 30, 40} give a size_delta of (-40, -60) and a position of (-10, -10), which
        // leaves 10 units free on the left and 30 on the right.
        r.size_delta = {-(margins.x + margins.z), -(margins.y + margins.w)};
        r.anchored_position = {(margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f};
        return r;
    }

    engine::Image& image(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color = {1, 1, 1, 1}) {
        auto& r = rect(parent, name, anchor, position, size);
        auto& img = r.game_object().add_component<engine::Image>();
        img.color = color;
        return img;
    }

    engine::Button& button(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, engine::Color color = {1, 1, 1, 1}) {
        auto& img = image(parent, name, anchor, position, size, color);
        return img.game_object().add_component<engine::Button>();
    }

    // Canvases asked for their scale without a size read this one, so set it before checking
    // rectangles.
    void screen(int width, int height) { world.extension<engine::Screen>().set_size(width, height); }
};

}  // namespace test
