#pragma once
// Makes the world effects known to content by name.
void register_effect_types();
