/*
 * Picks the render quality for a run, from the command line first and the saved preference second.
 */
#include "app/quality.h"

#include <string>

#include "engine/core/log.h"
#include "game/mission/keys.h"

namespace app {

engine::RenderQuality render_quality(const Options& options, const engine::Prefs& prefs) {
    if (auto flag = engine::parse_quality(options.quality)) return *flag;
    const int saved = prefs.get_int(keys::Graphics_Quality, 2);
    // Checked before the cast below, which would accept a number that names no quality.
    if (saved < 0 || saved > 2) {
        engine::log::warn("\"Graphics_Quality\" is " + std::to_string(saved) + ", not 0, 1 or 2: drawing at high");
        return engine::RenderQuality::High;
    }
    return static_cast<engine::RenderQuality>(saved);
}

}  // namespace app
