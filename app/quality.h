#pragma once
// Which graphics quality a run draws at: the --quality flag, else the saved
// "Graphics_Quality" (0 low, 1 medium, 2 high, as the menu's settings store
// it), else (absent, or 3: the menu's AUTO) chosen for the device. A software rasteriser (no GPU: every pixel
// is the game's own processor time) gets low. A GPU starts at high and, while
// the player has chosen nothing, steps down a level whenever its frames take
// longer than the budget, so a weak phone ends at low by itself. The automatic
// choice is not saved: the player's own choice stays theirs to make.
#include <optional>
#include <vector>

#include "app/options.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"

namespace app {

class QualityChoice {
  public:
    // Frames drawn after a change before any counts (uploads, shader warm-up), then those measured.
    static constexpr int kSettleFrames = 30;
    static constexpr int kMeasuredFrames = 60;
    // Drawing beyond this leaves no room for the game at 30 frames a second.
    static constexpr double kBudgetSeconds = 1.0 / 30;
    // The saved value of the menu's AUTO: the same as no choice.
    static constexpr int kAutomatic = 3;

    // The quality to draw at now. `software`: the context's rasteriser runs on the CPU.
    // A saved value the menu never writes is warned about once (key and value), then ignored.
    engine::RenderQuality current(const Options& options, const engine::Prefs& prefs, bool software);
    // Whether the frames are to be timed (only while the choice is automatic on a GPU and not
    // yet settled): as of the last `current`.
    bool measuring() const { return measuring_; }
    // How long the last frame took to draw, GPU work included.
    void frame_drawn(double seconds);

  private:
    engine::RenderQuality automatic_ = engine::RenderQuality::High;
    std::optional<int> warned_;  // the bad saved value already warned about
    bool measuring_ = false;
    bool settled_ = false;
    int seen_ = 0;               // frames drawn since the last change
    std::vector<double> times_;
};

}  // namespace app
