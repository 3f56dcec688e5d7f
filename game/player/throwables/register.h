#pragma once
// Makes the player's explosives known to content by name.
void register_throwable_types();
