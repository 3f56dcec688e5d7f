#pragma once
// Registers the player's components under their class names, so content sets
// their fields and calls, messages, animation events and UI bindings reach
// their methods by name.
void register_player_types();
