#pragma once
// Registers every hand weapon class, the hit resolver and their helpers under their class names.
void register_weapon_types();
