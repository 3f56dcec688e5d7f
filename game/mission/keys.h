#pragma once
// Every key the game keeps in the preferences store. Readers pass their own
// default at the call site: several readers of one key differ on purpose, and
// a fresh installation (no keys at all) behaves by those defaults.
#include <string>
#include <string_view>

namespace keys {

inline constexpr const char* Cash = "Cash";                      // int
inline constexpr const char* FirstTime = "FirstTime";            // string "true" / "false"
inline constexpr const char* Unlocked_Levels = "Unlocked_Levels";  // int, highest level index open
inline constexpr const char* L_No = "L_No";                      // int, level index to play
inline constexpr const char* M_No = "M_No";                      // int, mission number 1 or 2
inline constexpr const char* Sound = "Sound";                    // int, 1 on
inline constexpr const char* Music = "Music";                    // int, 1 on
inline constexpr const char* X_Val = "X_Val";                    // float, horizontal look sensitivity
inline constexpr const char* Y_Val = "Y_Val";                    // float, vertical look sensitivity
inline constexpr const char* RemoveAds = "RemoveAds";            // int
inline constexpr const char* Ads_Removed = "Ads_Removed";        // int, never written
inline constexpr const char* AllWeapons = "AllWeapons";          // int
inline constexpr const char* AR = "AR";                          // int, armour for the next level: 0, 13, 14, 15
inline constexpr const char* MD = "MD";                          // int, medical kit for the next level: 0, 13, 14, 15
inline constexpr const char* Grenades_Count = "Grenades_Count";  // int
inline constexpr const char* RPG_Count = "RPG_Count";            // int
inline constexpr const char* C40_Count = "C-40_Count";           // int
inline constexpr const char* M_Count = "M_Count";                // int

// Keys of our own, beyond the table above: the settings panel and the difficulty. Each reader
// passes the default given here.
inline constexpr const char* Difficulty = "Difficulty";              // int 0 easy, 1 normal, 2 hard; default 1
inline constexpr const char* Frame_Cap = "Frame_Cap";                // int frames per second, 0 unlimited; default 60
inline constexpr const char* Battery_Saver = "Battery_Saver";        // int 1: cap at 30 on battery; default 0
inline constexpr const char* Graphics_Quality = "Graphics_Quality";  // int 0 low, 1 medium, 2 high, 3 auto; default 3
inline constexpr const char* Aim_Assist = "Aim_Assist";              // int 0 off, 1 low, 2 high (touch only); default 1
inline constexpr const char* Master_Volume = "Master_Volume";        // float 0..1; default 1
inline constexpr const char* HUD_Scale = "HUD_Scale";                // float 0.8..1.1 (the HUD still fits a small phone); default 1
inline constexpr const char* Colour_Safe = "Colour_Safe";            // int 1: enemy markers in a colour-blind-safe colour; default 0
inline constexpr const char* Camera_Shake = "Camera_Shake";          // int 1 on, 0 off; default 1
inline constexpr const char* Aim_Hold = "Aim_Hold";                  // int 1: aim while held, 0: tap toggles; default 0
inline constexpr const char* Crouch_Hold = "Crouch_Hold";            // int 1: crouch while held, 0: tap toggles; default 0

// Composed keys: a prefix followed directly by an armory item name.
inline std::string Status(std::string_view item) { return "Status: " + std::string(item); }
inline std::string Weapon_Upgrade(std::string_view item) { return "Weapon_Upgrade_" + std::string(item); }
inline std::string Weapon_BulletsPerClip(std::string_view item) { return "Weapon_BulletsPerClip_" + std::string(item); }
inline std::string Weapon_Ammo(std::string_view item) { return "Weapon_Ammo_" + std::string(item); }
inline std::string Weapon_Range(std::string_view item) { return "Weapon_Range_" + std::string(item); }
inline std::string Weapon_Damage(std::string_view item) { return "Weapon_Damage_" + std::string(item); }

// Values of the "Status: " keys.
inline constexpr const char* Purchased = "Purchased";
inline constexpr const char* Equipped = "Equipped";

}  // namespace keys
