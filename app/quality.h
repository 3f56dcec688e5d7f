#pragma once
// Which graphics quality a run draws at: the --quality flag, else the saved
// "Graphics_Quality" (0 low, 1 medium, 2 high, as the menu's settings store
// it), else high.
#include "app/options.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"

namespace app {

engine::RenderQuality render_quality(const Options& options, const engine::Prefs& prefs);

}  // namespace app
