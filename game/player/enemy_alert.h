#pragma once
// Waking enemy soldiers from the player's side.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace enemy_alert {

// A soldier is an object whose components answer "Active_Enemy": only
// Enemy_Controller has that method, so helicopters and vehicles (also tagged
// "Enemy") are never counted as soldiers.
bool is_soldier(const engine::GameObject& object);

// Sends "Active_Enemy" to every active object tagged "Enemy". Only soldiers
// receive it, so this reaches exactly every object carrying an Enemy_Controller.
void alert_all(engine::World& world);

}  // namespace enemy_alert
