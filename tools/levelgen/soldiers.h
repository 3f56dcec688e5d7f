#pragma once
// Enemy soldiers: one template per kind (a body of primitives, the five pose
// weapons, muzzle flash, sounds), the shared animation controller and its
// clips with the events the soldier needs, and what soldiers fire and throw.
#include <string>

#include "tools/levelgen/doc.h"

namespace levelgen {

// The kinds in their order in the soldier's type table.
inline const char* const kSoldierKinds[] = {"Shotgun", "Rifle", "Rocket", "Sniper"};
// "templates/soldier_rifle.json" for "Rifle".
std::string soldier_template(const std::string& kind);

// A burst of pale smoke that clears (muzzles, blasts, trails): `count` puffs of `size` living about
// `lifetime` seconds, played by whoever owns it.
J smoke(double size, double lifetime, int count, double alpha);

// The four soldier templates, the bullet, rocket, grenade and explosion templates, the clips and controller.
void add_soldiers(Files& files);

}  // namespace levelgen
