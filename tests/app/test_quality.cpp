#include <gtest/gtest.h>

#include "app/quality.h"

namespace {

// The flag wins; without it the saved setting (as the menu stores it); a value the
// menu never writes falls back to high instead of failing the run.
TEST(Quality, FlagThenSavedSettingThenHigh) {
    using engine::RenderQuality;
    struct Case {
        const char* flag;
        int saved;  // -100: no key
        RenderQuality expected;
    } cases[] = {
        {"", -100, RenderQuality::High},   {"", 0, RenderQuality::Low},       {"", 1, RenderQuality::Medium},
        {"", 2, RenderQuality::High},      {"", 7, RenderQuality::High},      {"low", 2, RenderQuality::Low},
        {"medium", 0, RenderQuality::Medium}, {"high", 0, RenderQuality::High},
    };
    for (const Case& c : cases) {
        engine::Prefs prefs{engine::Prefs::kInMemory};
        if (c.saved != -100) prefs.set_int("Graphics_Quality", c.saved);
        app::Options options;
        options.quality = c.flag;
        EXPECT_EQ(app::render_quality(options, prefs), c.expected) << "flag '" << c.flag << "' saved " << c.saved;
    }
}

}  // namespace
