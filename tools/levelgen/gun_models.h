#pragma once
// The player's firearms and hand grenade, part by part: receiver, barrel and
// muzzle, magazine, grip, stock, sights, each with cut edges and its own
// finish. The origin is where the hand holds the gun, +Z toward the muzzle;
// the muzzle and the top of the sights stay where the rig and the aiming
// expect them (rig.cpp's holds, weapons.cpp's tops).
#include "tools/levelgen/meshes.h"

namespace levelgen::guns {

Model pistol();
Model revolver();
Model smg();
Model rifle();
Model ak();
Model sniper();
Model shotgun();
Model machine_gun();
Model launcher();
Model hand_grenade();

}  // namespace levelgen::guns
