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
    bool vehicle = false;  // a machine's ring (a tank, a helicopter), not a soldier's mark
};

// A soldier the bot can see: a point on his body and how far it is.
struct Sighting {
    engine::Vec3 point;
    float distance = 0;
    engine::Vec2 on_screen;
    float exposed = 0;     // metres of him that show from top to bottom (little behind sandbags)
    bool vehicle = false;  // under a machine's ring
};

// Something lying in the level to pick up, as it looks: an olive ammunition box, a weapon on a
// crate, a crate of grenades.
struct Seen {
    enum Kind { Ammo, Weapon, Grenade } kind = Ammo;
    engine::Vec3 point;
    std::string model;  // a weapon's model ("launcher", "smg", ...); empty for the others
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
    bool machine_under_crosshair = false;  // a machine, nothing in front of it
    bool aiming = false;           // the aim button's ring is lit
    std::vector<Sighting> vehicles;  // machines in view, nearest first
};

// What a ray from the camera through `pixel` meets first (soldiers, the level; not the player himself).
struct Look {
    engine::Vec3 point;
    float distance;
    bool soldier;  // an enemy: a soldier or a machine
    bool machine;  // of them, one as big as a tank or a helicopter
};
std::optional<Look> look_at(engine::World& world, const engine::Vec2& pixel);

View see(engine::World& world);

// The drag of the look area that turns the view `gain` of the way through `degrees` (x to the
// right, y up), by the look sensitivities the settings left: the look turns sensitivity degrees
// per dragged pixel and the view eases after it, so a part of the angle a frame does not
// overshoot. At most a thumb's flick (40 pixels) each way.
engine::Vec2 look_drag(const engine::World& world, engine::Vec2 degrees, float gain);

// The pickups the picture shows within `range` metres: in front of the camera and nothing between.
std::vector<Seen> see_pickups(engine::World& world, float range);

// The object at a path when it is on screen (active), else nullptr.
engine::GameObject* shown(engine::World& world, const std::string& path);

}  // namespace app::bot
