/*
 * Exercises sliders, buttons, images, fades, text layout and overlay drawing. The fixture builds a
 * canvas and a handler object whose methods, bound by name, write to a journal; the slider tests
 * act through code or through touches sent to the event system, then compare the journal with the
 * calls expected. Drawing is judged by the geometry written into a sprite batch, either by adding
 * up triangle areas or by reading vertices. The text layout tests work on the default font alone
 * and do not use the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/render/render_assets.h"
#include "engine/render/sprite_batch.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_scene.h"
#include "tests/ui/probes.h"
#include "tests/ui/ui_fixture.h"

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using test::Journal;

namespace {

struct Controls : ::testing::Test {
    engine::World world;
    test::UiBuilder ui{world};
    Journal journal;
    engine::GameObject* root = nullptr;
    engine::GameObject* game = nullptr;

    void SetUp() override {
        // Asks for the handler's type information up front, as the bindings made later name its
        // methods by string.
        engine::Registry::instance().info<test::Handlers>();
        ui.screen(1280, 720);
        // The canvas is as large as the screen, so layout units and touch pixels agree: a 400-wide
        // slider at the centre runs from x 440 to 840.
        root = &ui.canvas({1280, 720}).game_object();
        game = &world.create_object("UI_Controller");
        // The handler drops its notes while its journal pointer is null, so a test would see no
        // calls without this.
        game->add_component<test::Handlers>().journal = &journal;
    }

    // A horizontal slider 400 wide at the centre with a fill and a handle, as menus build them.
    engine::Slider& slider(bool bind_value = true) {
        auto& r = ui.rect(*root, "Aim_X", {0.5f, 0.5f}, {0, 0}, {400, 40});
        // Batched so that the slider starts with its fill, handle and binding already assigned
        // rather than half built.
        world.begin_batch();
        r.game_object().add_component<engine::Image>();  // the track's background takes the touches
        auto& s = r.game_object().add_component<engine::Slider>();
        auto& fill_area = ui.stretch(r.game_object(), "Fill Area");
        auto& fill = ui.stretch(fill_area.game_object(), "Fill");
        auto& handle_area = ui.stretch(r.game_object(), "Handle Slide Area");
        auto& handle = ui.rect(handle_area.game_object(), "Handle", {0, 0.5f}, {0, 0}, {20, 40});
        handle.game_object().add_component<engine::Image>();
        s.fill_rect = &fill;
        s.handle_rect = &handle;
        // Changed receives the new value and notes it with two decimals, so 0.7 is read back as
        // "Changed 0.70".
        if (bind_value) s.on_value_changed.bindings = {test::bind(*game, "Changed")};
        world.end_batch();
        return s;
    }
};

TEST_F(Controls, SliderNotifiesOnlyWhenTheValueChanges) {
    engine::Slider& s = slider();
    // Written to the field, not through set_value, to give the first case a starting value that it
    // then sets again.
    s.value = 0.4f;
    // The cases share one slider and run in order, each starting from the value the one before
    // left behind. Setting 5 fires nothing because setting 3 has already brought the value to 1;
    // moving or removing a case can change what the next one should expect.
    struct Case {
        const char* what;
        std::function<void()> act;
        float value;
        Journal fired;
    } cases[] = {
        {"same value from code", [&] { s.set_value(0.4f); }, 0.4f, {}},
        {"new value from code", [&] { s.set_value(0.7f); }, 0.7f, {"Changed 0.70"}},
        {"clamped to the range", [&] { s.set_value(3); }, 1.0f, {"Changed 1.00"}},
        {"clamped to what it already is", [&] { s.set_value(5); }, 1.0f, {}},
        {"without notification", [&] { s.set_value_without_notify(0.2f); }, 0.2f, {}},
        {"by normalised value", [&] { s.set_normalized_value(0.5f); }, 0.5f, {"Changed 0.50"}},
        {"a narrower range pulls the value in", [&] { s.set_max_value(0.3f); }, 0.3f, {"Changed 0.30"}},
        {"whole numbers round",
         [&] {
             s.whole_numbers = true;
             // The previous case narrowed the range to 0.3, so it has to be widened before 6.6 can
             // be accepted and rounded to 7.
             s.max_value = 10;
             s.set_value(6.6f);
         },
         7.0f,
         {"Changed 7.00"}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the journal holds the notifications of that action alone.
        journal.clear();
        c.act();
        EXPECT_FLOAT_EQ(s.value, c.value) << c.what;
        EXPECT_EQ(journal, c.fired) << c.what;
    }
}

TEST_F(Controls, SliderFollowsTheFingerAndMovesItsFillAndHandle) {
    engine::Slider& s = slider();
    s.min_value = 0;
    // With a range of 0 to 2 the value is twice the fraction along the track, so confusing the two
    // would show.
    s.max_value = 2;
    s.set_value(0);
    engine::EventSystem& events = engine::EventSystem::of(world);
    // Drops anything that setting up the slider noted, leaving the journal to the touches.
    journal.clear();
    // The fraction is (540 - 440) / 400 = 0.25, which on this range is a value of 0.5; x 740 gives
    // 0.75 and so 1.5.
    events.process(Touch{1, TouchPhase::Began, {540, 360}});  // a quarter along the track
    events.process(Touch{1, TouchPhase::Moved, {740, 360}});  // three quarters
    events.process(Touch{1, TouchPhase::Moved, {990, 370}});  // beyond the end
    events.process(Touch{1, TouchPhase::Ended, {990, 370}});
    // The drag to 990 runs past the track's end at 840 and stops at 2. Lifting the finger at the
    // same point changes nothing, so there is no fourth note.
    EXPECT_EQ(journal, (Journal{"Changed 0.50", "Changed 1.50", "Changed 2.00"}));
    EXPECT_FLOAT_EQ(s.fill_rect->anchor_max.x, 1.0f);
    s.set_value(0.5f);
    // 0.5 out of 2 is a quarter: the fill's right anchor and the handle's anchor both move to
    // 0.25, which puts the handle at 440 + 100 = 540.
    EXPECT_FLOAT_EQ(s.fill_rect->anchor_max.x, 0.25f);
    EXPECT_FLOAT_EQ(s.handle_rect->anchor_min.x, 0.25f);
    EXPECT_NEAR(s.handle_rect->position().x, 540, 1e-3f);

    s.interactable = false;
    events.process(Touch{2, TouchPhase::Began, {840, 360}});
    events.process(Touch{2, TouchPhase::Ended, {840, 360}});
    EXPECT_FLOAT_EQ(s.value, 0.5f) << "not interactable: fingers do nothing";
}

TEST_F(Controls, ContentValueOutsideTheRangeIsBroughtInSilently) {
    auto& r = ui.rect(*root, "Loading_Bar", {0.5f, 0.5f}, {0, 0}, {400, 40});
    // The value is out of range before the batch ends, as it could be in loaded content. The
    // slider has neither fill nor handle here, so it must also start without them.
    world.begin_batch();
    auto& s = r.game_object().add_component<engine::Slider>();
    s.value = 7;
    s.on_value_changed.bindings = {test::bind(*game, "Changed")};
    world.end_batch();
    EXPECT_FLOAT_EQ(s.value, 1);
    // The handler is bound, so an empty journal means that the correction raised no event.
    EXPECT_TRUE(journal.empty());
}

TEST_F(Controls, ButtonTintFollowsItsState) {
    engine::Button& b = ui.button(*root, "Medkit_Btn", {0.5f, 0.5f}, {0, 0}, {100, 100}, {1, 0.5f, 0.5f, 1});
    engine::Image& img = *b.game_object().get_component<engine::Image>();
    engine::EventSystem& events = engine::EventSystem::of(world);
    auto tinted = [&] {
        // Applied on request, so the drawn colour matches the button's present state without
        // stepping the world.
        b.apply_tint();
        return img.drawn_color();
    };
    EXPECT_EQ(tinted(), (engine::Color{1, 0.5f, 0.5f, 1}));
    events.process(Touch{1, TouchPhase::Began, {640, 360}});
    EXPECT_TRUE(b.is_pressed());
    // The pressed tint is about 0.78: red is 1 x 0.78, and green is 0.5 x 0.78 = 0.39.
    EXPECT_NEAR(tinted().r, 0.78f, 1e-5f);
    EXPECT_NEAR(tinted().g, 0.39f, 1e-5f) << "the tint multiplies the image's own colour";
    events.process(Touch{1, TouchPhase::Ended, {640, 360}});
    b.interactable = false;
    // The tint for a button that is not interactable halves the alpha, from 1 to 0.5.
    EXPECT_NEAR(tinted().a, 0.5f, 1e-5f);
    b.interactable = true;
    img.color = {0, 1, 0, 1};  // code changes the colour; the tint keeps its meaning
    // The result is exactly the new colour, so none of the earlier tints may have been written
    // into the image's own colour.
    EXPECT_EQ(tinted(), (engine::Color{0, 1, 0, 1}));
}

// Area covered by the triangles in a batch.
float area(const engine::SpriteBatch& batch) {
    float total = 0;
    const auto& v = batch.vertices();
    const auto& i = batch.indices();
    // Written as k + 2 < size because the size is unsigned: size - 2 would wrap round to a huge
    // number for an empty batch, which must simply give 0.
    for (size_t k = 0; k + 2 < i.size(); k += 3) {
        const Vec2 a = v[i[k]].position, b = v[i[k + 1]].position, c = v[i[k + 2]].position;
        // Half the absolute cross product of two edges, so the winding does not matter.
        // Overlapping triangles are counted twice, so drawing a part two times shows up as too
        // much area.
        total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return total;
}

TEST_F(Controls, FilledImagesCoverTheirFraction) {
    // Centred on 100, 50 with a size of 200 x 100, the bar covers x 0 to 200 and y 0 to 100.
    engine::Image& bar = ui.image(*root, "Health_Bar", {0, 0}, {100, 50}, {200, 100});
    bar.type = engine::ImageType::Filled;
    const engine::UiPlacement placement =
        bar.game_object().get_component<engine::RectTransform>()->placement();
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    } cases[] = {
        {engine::FillMethod::Horizontal, 0, true, 0.3f},   {engine::FillMethod::Horizontal, 1, true, 0.7f},
        {engine::FillMethod::Vertical, 0, true, 0.5f},     {engine::FillMethod::Vertical, 1, true, 1.0f},
        {engine::FillMethod::Radial360, 0, true, 0.125f},  {engine::FillMethod::Radial360, 2, true, 0.25f},
        {engine::FillMethod::Radial360, 1, false, 0.625f}, {engine::FillMethod::Radial360, 3, true, 0.875f},
        {engine::FillMethod::Radial360, 2, false, 1.0f},   {engine::FillMethod::Horizontal, 0, true, 0.0f},
    };
    // The radial amount is a fraction of the turn; at eighths of a turn it is also the fraction of the area.
    for (const Case& c : cases) {
        // One image serves all the cases, so each case sets all four fields; a leftover origin or
        // direction would otherwise carry over.
        bar.fill_method = c.method;
        bar.fill_origin = c.origin;
        bar.fill_clockwise = c.clockwise;
        bar.fill_amount = c.amount;
        engine::SpriteBatch batch;
        bar.populate(batch, placement);
        // The whole bar is 20000 square units, so an eighth of a turn must cover 2500 and an
        // amount of 0 must cover nothing.
        EXPECT_NEAR(area(batch), 200 * 100 * c.amount, 1.0f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // Where the fill sits: a horizontal fill from the right covers the right end.
    bar.fill_method = engine::FillMethod::Horizontal;
    // Origin 1 starts the horizontal fill at the right end: a quarter of 200 is 50, so the fill
    // lies between x 150 and 200.
    bar.fill_origin = 1;
    bar.fill_amount = 0.25f;
    engine::SpriteBatch batch;
    bar.populate(batch, placement);
    for (const engine::BatchVertex& v : batch.vertices()) EXPECT_GE(v.position.x, 150 - 1e-3f);
}

TEST_F(Controls, SlicedImagesKeepTheirCorners) {
    engine::AssetRegistry assets;
    // Puts the built-in sprites into the registry, from which the panel's sprite is fetched below.
    engine::register_render_assets(assets);
    engine::Image& panel = ui.image(*root, "Panel", {0.5f, 0.5f}, {0, 0}, {300, 100});
    panel.sprite = assets.get<engine::Sprite>("builtin/rounded");  // 64 pixels with a 16-pixel border
    panel.type = engine::ImageType::Sliced;
    engine::SpriteBatch batch;
    panel.populate(batch, panel.game_object().get_component<engine::RectTransform>()->placement());
    // Three columns by three rows of patches, each with four vertices of its own.
    ASSERT_EQ(batch.vertices().size(), 9u * 4);
    const engine::BatchVertex* v = batch.vertices().data();
    // The bottom-left patch comes first, and its vertices 0 and 2 are opposite corners. In the
    // sprite the same corner ends at 16 / 64 = 0.25.
    EXPECT_EQ(v[2].position - v[0].position, (Vec2{16, 16})) << "the bottom-left corner keeps 16 units";
    EXPECT_NEAR(v[2].uv.x, 0.25f, 1e-6f) << "and shows the sprite's 16-pixel corner";
    // The nine patches together fill the panel exactly, with no gap and no overlap between them.
    EXPECT_NEAR(area(batch), 300 * 100, 1e-2f);
}

TEST_F(Controls, FadesRunOnTheirClock) {
    struct Case {
        bool ignore_time_scale;
        float time_scale;
        float alpha_after_half_a_second;
    } cases[] = {{false, 1, 0.5f}, {false, 0, 1.0f}, {true, 0, 0.5f}, {true, 1, 0.5f}, {false, 0.5f, 0.75f}};
    engine::HeadlessDriver driver(world, 0.05f);
    for (const Case& c : cases) {
        engine::RawImage& flash = ui.rect(*root, "painflashtexture", {0.5f, 0.5f}, {0, 0}, {100, 100})
                                      .game_object()
                                      .add_component<engine::RawImage>();
        world.set_time_scale(c.time_scale);
        flash.crossfade_alpha(0, 1, c.ignore_time_scale);
        // Ten steps of 0.05 are half a second of a one-second fade. At scale 0.5 the scaled clock
        // has moved 0.25, leaving an alpha of 0.75; at scale 0 it has not moved at all, unless the
        // fade ignores the scale.
        driver.step(10);
        EXPECT_NEAR(flash.drawn_color().a, c.alpha_after_half_a_second, 1e-4f)
            << "ignore " << c.ignore_time_scale << ", scale " << c.time_scale;
        // The fade is not finished yet at this point; destroying its image ends the case, and the
        // next one begins with a fresh image at full alpha.
        world.destroy(flash.game_object());
    }
    // The last case left the scale at 0.5, and the fades below run on scaled time.
    world.set_time_scale(1);
    engine::RawImage& overlay = ui.rect(*root, "Overlay", {0.5f, 0.5f}, {0, 0}, {100, 100})
                                    .game_object()
                                    .add_component<engine::RawImage>();
    overlay.crossfade_alpha(0.2f, 0, false);
    EXPECT_NEAR(overlay.drawn_color().a, 0.2f, 1e-6f) << "no duration: at once";
    // The final false leaves alpha out of the fade, so the 1 in the target colour is not used and
    // the overlay stays at 0.2. Twenty steps are a full second, enough for a fade of half a
    // second.
    overlay.crossfade_color({1, 0, 0, 1}, 0.5f, false, false);
    driver.step(20);
    EXPECT_EQ(overlay.drawn_color(), (engine::Color{1, 0, 0, 0.2f})) << "colour only, alpha kept";
    // Counted over the whole world, so the fades cut short by destroying their images in the loop
    // must be gone as well.
    EXPECT_EQ(engine::UiScene::of(world).active_fades(), 0u);
}

TEST(TextLayout, AlignmentWrappingAndLines) {
    const engine::Font& font = *engine::default_font();
    const Vec2 min{0, 0}, max{300, 200};
    auto bounds = [](const engine::TextLayout& l) {
        // Starts as an inside-out box, so the first quad replaces both corners.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const auto& q : l.quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return std::make_pair(lo, hi);
    };
    struct Case {
        engine::TextAnchor anchor;
        int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    } cases[] = {{engine::TextAnchor::UpperLeft, 0, 0},  {engine::TextAnchor::MiddleCenter, 1, 1},
                 {engine::TextAnchor::LowerRight, 2, 2}, {engine::TextAnchor::UpperRight, 2, 0},
                 {engine::TextAnchor::LowerLeft, 0, 2},  {engine::TextAnchor::MiddleLeft, 0, 1}};
    for (const Case& c : cases) {
        const engine::TextLayout l = engine::layout_text(font, "Level 10", 40, min, max, c.anchor, true, 1);
        auto [lo, hi] = bounds(l);
        // The distance to the left edge, the middle or the right edge; the case's column picks the
        // one that should be close to 0. The few units allowed leave room for the blank space
        // beside the glyphs.
        const float x_gap[3] = {lo.x - min.x, (min.x + max.x) / 2 - (lo.x + hi.x) / 2, max.x - hi.x};
        EXPECT_NEAR(x_gap[c.column], 0, 4) << static_cast<int>(c.anchor);
        EXPECT_GT(lo.y, min.y - 1) << static_cast<int>(c.anchor);
        EXPECT_LT(hi.y, max.y + 1) << static_cast<int>(c.anchor);
        const float centre = (lo.y + hi.y) / 2;
        // y runs upward, so text in the top row is centred half its height below 200 and text in
        // the bottom row half its height above 0. The tolerance is wide because the box follows
        // the drawn glyphs, whose height differs from that of the line.
        const float expected_centre[3] = {200 - (hi.y - lo.y) / 2, 100, (hi.y - lo.y) / 2};
        EXPECT_NEAR(centre, expected_centre[c.row], 12) << static_cast<int>(c.anchor);
    }
    const engine::TextLayout wrapped = engine::layout_text(font, "Enemies to kill: 12 soldiers", 40, min, max,
                                                           engine::TextAnchor::UpperLeft, true, 1);
    // Where the lines break depends on the font's widths, so the test asks for at least two lines
    // and for each to fit the 300 units.
    EXPECT_GE(wrapped.line_widths.size(), 2u);
    for (float w : wrapped.line_widths) EXPECT_LE(w, 300);
    const engine::TextLayout overflow = engine::layout_text(font, "Enemies to kill: 12 soldiers", 40, min,
                                                            max, engine::TextAnchor::UpperLeft, false, 1);
    // The same text with wrapping turned off stays on one line and runs past the right edge.
    EXPECT_EQ(overflow.line_widths.size(), 1u);
    EXPECT_GT(overflow.line_widths[0], 300);
    // The empty line between the two breaks counts as a line, giving three.
    EXPECT_EQ(engine::layout_text(font, "a\n\nb", 20, min, max, engine::TextAnchor::UpperLeft, true, 1)
                  .line_widths.size(),
              3u);
    EXPECT_EQ(
        engine::layout_text(font, "39%  ", 20, min, max, engine::TextAnchor::UpperLeft, true, 1).quads.size(),
        3u)
        << "spaces take room but draw nothing";
}

TEST(TextLayout, Utf8Decoding) {
    // Sequences of one, two and three bytes. C3 A9 carries the bits 3 and 0x29, and 3 x 64 + 0x29
    // is 0xE9.
    EXPECT_EQ(engine::decode_utf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
    EXPECT_EQ(engine::decode_utf8("\xC3"), (std::vector<uint32_t>{0xFFFD})) << "cut short";
    // FF cannot start a UTF-8 sequence, so it becomes one replacement character and decoding goes
    // on with the next byte, keeping the z.
    EXPECT_EQ(engine::decode_utf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
    const engine::Font& font = *engine::default_font();
    EXPECT_EQ(font.glyph(0x4E2D).advance, font.glyph('?').advance)
        << "a character the atlas lacks shows as '?'";
}

}  // namespace

namespace {

TEST_F(Controls, AGraphicThatCannotDrawIsReportedOnceAndTheRestStillDraws) {
    // The default font file is a setting shared by the whole process, so it is remembered here and
    // put back before the checks.
    const std::filesystem::path font = engine::default_font_file();
    engine::set_default_font_file("/nonexistent/font.ttf");
    // Added ahead of the bar, so the graphic that fails does not come last and something is left
    // to draw after it.
    ui.rect(*root, "H_Text", {0.5f, 0.5f}, {0, 0}, {100, 40})
        .game_object()
        .add_component<engine::Text>()
        .text = "100%";
    ui.image(*root, "Health_Bar", {0.5f, 0.5f}, {0, 0}, {100, 10});
    engine::log::Capture log;
    // Keeps the expected error out of the test output; the capture still receives it.
    engine::log::set_console(false);
    engine::SpriteBatch batch;
    // The text fails to draw in each of the three frames, yet the log must end up with a single
    // line.
    for (int frame = 0; frame < 3; ++frame) {
        // Emptied every frame, so the triangles counted below are those of the last frame.
        batch.clear();
        engine::UiScene::of(world).draw_overlay(batch, 1280, 720);
    }
    engine::log::set_console(true);
    // Restored before the ASSERT below, which would leave the test at once on failure and skip it.
    engine::set_default_font_file(font);
    // Two triangles make the bar's one rectangle, so the text has added none.
    EXPECT_EQ(batch.triangle_count(), 2u) << "the bar";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("/nonexistent/font.ttf: no such file"), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("H_Text"), std::string::npos) << log.lines()[0];
}

}  // namespace
