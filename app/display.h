#pragma once
// The display as a phone has it: the safe area (the screen less a notch,
// camera hole or rounded corners), the pixel density, and landscape only.
//
// Where the figures come from:
//   - Android: the activity reads the window's display cutout each time the
//     insets change and hands them to shooter_set_platform_insets() (through
//     JNI, android/app/src/main/java/.../ShooterActivity.java); the density is SDL's.
//   - Desktop: SDL 2 has no inset query and a desktop window has no notch, so
//     the insets are none unless --insets or a script's "display" action gives
//     them; the density is SDL's display DPI (none under the offscreen driver).
// An override (flag or script) wins over the platform until it is cleared.
#include <optional>

#include "engine/core/screen.h"

struct SDL_Window;

namespace app {

class Display {
public:
    // Before the window opens: the screen turns only between the two landscapes.
    static void lock_landscape();

    void override_insets(std::optional<engine::ScreenInsets> insets) { insets_ = insets; }
    void override_dpi(std::optional<float> dpi) { dpi_ = dpi; }

    // Puts the insets and the density into the world's screen; `window` may be null (headless).
    void apply(engine::Screen& screen, SDL_Window* window) const;

private:
    std::optional<engine::ScreenInsets> insets_;
    std::optional<float> dpi_;
};

// The platform's insets in pixels, set from any thread (Android's UI thread).
void set_platform_insets(const engine::ScreenInsets& insets);
engine::ScreenInsets platform_insets();

}  // namespace app
