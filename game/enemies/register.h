#pragma once
// Makes the hostile side known to content by its class names: Enemy_Controller,
// Enemy_Bullet, Enemy_Rocket, Grenade_Controller.
void register_enemy_types();
