#pragma once
// The saved settings the app itself applies, read each frame so a change in
// the menu's settings panel takes effect at once: the frame-rate cap (with the
// battery saver) and the master volume.
namespace engine {
class Prefs;
class World;
}  // namespace engine

namespace app {

// Frames per second to hold a window to, 0 for no cap: "Frame_Cap" (30, 60 or 0; default 60),
// lowered to 30 when "Battery_Saver" is 1 and the device runs on its battery.
int frame_cap(const engine::Prefs& prefs, bool on_battery);
// SDL's word on the power source; false where it cannot tell.
bool on_battery();
// "Master_Volume" (default 1) onto the world's sound.
void apply_master_volume(const engine::Prefs& prefs, engine::World& world);

}  // namespace app
