#include <gtest/gtest.h>

#include <algorithm>

#include "app/quality.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace {

using engine::RenderQuality;
constexpr int kNoKey = -100;

// The flag wins; then the saved setting (as the menu stores it); then the device: a software
// rasteriser draws at low, a GPU starts at high. A value the menu never writes is ignored.
TEST(Quality, FlagThenSavedSettingThenTheDevice) {
    struct Case {
        const char* flag;
        int saved;
        bool software;
        RenderQuality expected;
        bool measuring;  // the automatic choice is judged by its frames
    } cases[] = {
        {"", kNoKey, false, RenderQuality::High, true},   {"", kNoKey, true, RenderQuality::Low, false},
        {"", 0, false, RenderQuality::Low, false},        {"", 1, true, RenderQuality::Medium, false},
        {"", 2, true, RenderQuality::High, false},        {"", 7, false, RenderQuality::High, true},
        {"", 3, false, RenderQuality::High, true},        {"", 3, true, RenderQuality::Low, false},
        {"", -1, true, RenderQuality::Low, false},        {"low", 2, false, RenderQuality::Low, false},
        {"medium", 0, true, RenderQuality::Medium, false}, {"high", kNoKey, true, RenderQuality::High, false},
    };
    for (const Case& c : cases) {
        engine::Prefs prefs{engine::Prefs::kInMemory};
        if (c.saved != kNoKey) prefs.set_int("Graphics_Quality", c.saved);
        app::Options options;
        options.quality = c.flag;
        app::QualityChoice choice;
        EXPECT_EQ(choice.current(options, prefs, c.software), c.expected)
            << "flag '" << c.flag << "' saved " << c.saved << " software " << c.software;
        EXPECT_EQ(choice.measuring(), c.measuring) << "flag '" << c.flag << "' saved " << c.saved;
    }
}

// Asked every frame: a bad saved value is reported once with its key and value, and again only
// when it changes to another bad value.
TEST(Quality, ABadSavedValueWarnsOnce) {
    engine::log::Capture log;
    engine::Prefs prefs{engine::Prefs::kInMemory};
    prefs.set_int("Graphics_Quality", 7);
    app::QualityChoice choice;
    for (int i = 0; i < 50; ++i) choice.current(app::Options{}, prefs, true);
    const auto count = [&](const char* text) {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("\"Graphics_Quality\" is 7, not 0, 1, 2 or 3"), 1);
    prefs.set_int("Graphics_Quality", 9);
    for (int i = 0; i < 5; ++i) choice.current(app::Options{}, prefs, true);
    EXPECT_EQ(count("\"Graphics_Quality\" is 9"), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

// A GPU too slow for its frames steps down one level per measured stretch until the frames
// fit the budget or it reaches low; once they fit, nothing is timed any more.
TEST(Quality, SlowFramesStepTheAutomaticQualityDown) {
    using Q = app::QualityChoice;
    const engine::Prefs prefs{engine::Prefs::kInMemory};
    const app::Options none;
    // Seconds a frame takes at high, medium and low; what the run ends at.
    struct Case {
        double high, medium, low;
        RenderQuality settles;
        bool timed_at_the_end;
    } cases[] = {
        {0.010, 0.008, 0.005, RenderQuality::High, false},
        {0.050, 0.020, 0.010, RenderQuality::Medium, false},
        {0.200, 0.100, 0.080, RenderQuality::Low, false},
        {Q::kBudgetSeconds, 0.010, 0.005, RenderQuality::High, false},
    };
    for (const Case& c : cases) {
        Q choice;
        for (int frame = 0; frame < 10 * (Q::kSettleFrames + Q::kMeasuredFrames); ++frame) {
            const RenderQuality q = choice.current(none, prefs, false);
            if (!choice.measuring()) continue;
            // The first frames after a change are slow (uploads): they must not count.
            const double t = frame % (Q::kSettleFrames + Q::kMeasuredFrames) < 5 ? 1.0
                             : q == RenderQuality::High ? c.high
                             : q == RenderQuality::Medium ? c.medium : c.low;
            // One slow frame in ten: the median, not the mean, decides.
            choice.frame_drawn(frame % 10 == 9 ? 0.5 : t);
        }
        EXPECT_EQ(choice.current(none, prefs, false), c.settles) << "at high " << c.high;
        EXPECT_EQ(choice.measuring(), c.timed_at_the_end) << "at high " << c.high;
    }
}

TEST(Quality, SoftwareRasterisersAreKnownByName) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 19.1.7, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
        {"Mali-G52", false}, {"Adreno (TM) 610", false}, {"PowerVR Rogue GE8320", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::gl::is_software_renderer(c.renderer), c.software) << c.renderer;
}

}  // namespace
