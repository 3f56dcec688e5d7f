#pragma once
// Waking enemy soldiers from the player's side.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace enemy_alert {

// Whether the object carries an Enemy_Controller (a soldier). Known by its
// registered type name, not its header, so the player does not depend on the
// enemies' module; helicopters and vehicles, also tagged "Enemy", are not soldiers.
bool is_soldier(const engine::GameObject& object);

// Sends "Active_Enemy" to every active object tagged "Enemy". Only
// Enemy_Controller has that method, so this reaches exactly every soldier.
void alert_all(engine::World& world);

}  // namespace enemy_alert
