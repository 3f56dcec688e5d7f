#pragma once
// The game scene's canvas: the HUD with its controls and read-outs, the
// full-screen fader, the end panels, the pause and settings panels, the loading
// view, and the desktop bindings of the controls.
#include "tools/levelgen/doc.h"

namespace levelgen {

namespace hud {
inline const char* const kCanvas = "Canvas";
inline const char* const kHud = "Canvas/HUD";
inline const char* const kPainFlash = "Canvas/HUD/Pain_Flash";
inline const char* const kStats = "Canvas/HUD/Stats";
inline const char* const kHealthValue = "Canvas/HUD/Stats/Health/Value";
inline const char* const kHealthFill = "Canvas/HUD/Stats/Health/Bar/Fill";
inline const char* const kAmmo = "Canvas/HUD/Stats/Ammo";
inline const char* const kGrenadeValue = "Canvas/HUD/Stats/Grenades/Value";
inline const char* const kCrosshair = "Canvas/HUD/Stats/Crosshair";
inline const char* const kControls = "Canvas/HUD/Controls";
inline const char* const kStickHandle = "Canvas/HUD/Controls/Move_Stick/Handle";
inline const char* const kGrenadeButton = "Canvas/HUD/Controls/Grenade";
inline const char* const kGrenadeCount = "Canvas/HUD/Controls/Grenade/Count";
inline const char* const kMedkitButton = "Canvas/HUD/Controls/Medkit";
inline const char* const kFader = "Canvas/Fader";
inline const char* const kCompletePanel = "Canvas/Level_Complete_Panel";
inline const char* const kFailedPanel = "Canvas/Level_Failed_Panel";
inline const char* const kPausedPanel = "Canvas/Paused_Panel";
inline const char* const kSettingsPanel = "Canvas/Settings_Panel";
inline const char* const kLookX = "Canvas/Settings_Panel/Box/Look_X/Slider";
inline const char* const kLookY = "Canvas/Settings_Panel/Box/Look_Y/Slider";
inline const char* const kLoadingScreen = "Canvas/Loading_Screen";
inline const char* const kLoadingBar = "Canvas/Loading_Screen/Bar";
inline const char* const kBloodScreen = "sprites/blood_screen.png";
inline const char* const kHitMark = "sprites/hit_mark.png";
inline const char* const kEnemyMarker = "sprites/enemy_marker.png";
inline const char* const kDamageMarks = "Canvas/HUD/Damage_Marks";
}  // namespace hud

Obj build_canvas();
Obj build_desktop_controls();
// The fader's clip and controller, and the HUD's sprites.
void add_hud_assets(Files& files);

}  // namespace levelgen
