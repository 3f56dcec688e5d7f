/*
 * Works out the screen's insets and density and hands them to the world's screen. Platform insets
 * arrive through set_platform_insets() into four file-wide atomics, and apply() reads them back
 * unless an override is held; an overridden density likewise wins over SDL's. Setting a value
 * pushes nothing, so a new figure reaches the screen at the next apply().
 */
#include "app/display.h"

#include <SDL.h>

#include <atomic>

namespace app {

namespace {

// One float each, so a reader never sees half of an update's edge.
std::atomic<float> g_left{0}, g_right{0}, g_bottom{0}, g_top{0};

}  // namespace

void set_platform_insets(const engine::ScreenInsets& insets) {
    g_left = insets.left;
    g_right = insets.right;
    g_bottom = insets.bottom;
    g_top = insets.top;
}

engine::ScreenInsets platform_insets() { return {g_left, g_right, g_bottom, g_top}; }

void Display::lock_landscape() { SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight"); }

void Display::apply(engine::Screen& screen, SDL_Window* window) const {
    screen.set_insets(insets_.value_or(platform_insets()));
    float dpi = 0;
    if (dpi_) {
        dpi = *dpi_;
    } else if (window) {
        const int display = SDL_GetWindowDisplayIndex(window);
        float diagonal = 0;
        // A negative index means SDL could not tell the display, and the short circuit then skips
        // the density query. Either failure gives 0, the same value as a run without a window.
        if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) diagonal = 0;
        dpi = diagonal;
    }
    screen.set_dpi(dpi);
}

}  // namespace app

#ifdef __ANDROID__
#include <jni.h>

// Called by ShooterActivity whenever the window's insets change (rotation, cutout mode).
extern "C" JNIEXPORT void JNICALL Java_com_shooter_game_ShooterActivity_nativeSetSafeInsets(
    JNIEnv*, jclass, jint left, jint right, jint top, jint bottom) {
    app::set_platform_insets({static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
                              static_cast<float>(top)});
}
#endif
