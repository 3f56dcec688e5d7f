#pragma once
// What the bot sees: the screen as a player sees it. The HUD's read-outs
// (health, ammunition, grenades), the enemy marks (where each sits on screen,
// in view or held at the edge), which panel is up, and the picture itself,
// looked at through rays from the camera: what a ray through a pixel meets is
// what the picture shows there. It reads no component's state and no hidden
// position; where the player stands is what the view shows him.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app::bot {

struct Mark {
    engine::Vec2 at;  // screen pixels, origin bottom left
    bool in_view = false;
};

// A soldier the bot can see: a point on his body and how far it is.
struct Sighting {
    engine::Vec3 point;
    float distance = 0;
    engine::Vec2 on_screen;
};

struct View {
    bool in_level = false;  // the game scene's HUD is up
    bool in_menu = false;
    engine::Vec2 screen{0, 0};
    engine::Vec3 eye{0, 0, 0};      // where the view is from and where it looks (the body's yaw and the camera's pitch)
    engine::Vec3 forward{0, 0, 1};
    std::vector<Mark> marks;
    std::vector<Sighting> soldiers;  // nearest first
    int health = -1;                 // the label's per cent of full health
    int clip = -1, spare = -1;       // "clip / spare"; -1 when the label shows no rounds
    int grenades = 0;
    bool under_crosshair = false;  // a soldier right under the crosshair now
};

// What a ray from the camera through `pixel` meets first (soldiers, the level; not the player himself).
struct Look {
    engine::Vec3 point;
    float distance;
    bool soldier;
};
std::optional<Look> look_at(engine::World& world, const engine::Vec2& pixel);

View see(engine::World& world);

// The object at a path when it is on screen (active), else nullptr.
engine::GameObject* shown(engine::World& world, const std::string& path);

}  // namespace app::bot
