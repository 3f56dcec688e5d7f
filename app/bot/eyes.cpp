/*
 * Builds the bot's picture of the game from the HUD and the scene. see() reads the HUD's texts,
 * gathers marks from the indicator panel and from the root canvases, then casts rays below each
 * mark in view to find the body it belongs to. A mark alone gives only a direction, and a sighting
 * needs a ray that reaches the body past the level's geometry. see_pickups() applies a similar
 * line-of-sight test to items, and look_drag() turns an angle into a drag. Nothing is kept between
 * calls, so each result describes the moment it was asked for.
 */
#include "app/bot/eyes.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app::bot {

namespace {

// The layers the player's own shots hit: the level and the soldiers, never the player.
constexpr uint32_t kSeen = (1u << 0) | (1u << 9) | (1u << 10);
// This layer's bit must also stay in kSeen, or the rays would pass through soldiers.
constexpr int kEnemyLayer = 9;

// Null when the object is hidden or has no text, so callers leave their field at its default. The
// pointer refers to the component's own string and should not be kept.
const std::string* label(engine::World& world, const char* path) {
    engine::GameObject* o = shown(world, path);
    if (!o) return nullptr;
    const auto* text = o->get_component<engine::Text>();
    return text ? &text->text : nullptr;
}

// The body under a soldier's mark: the mark floats above his head, or, near the crosshair, is
// pushed out from it, so the look goes down from the mark and in toward the centre.
std::optional<Sighting> body_under(engine::World& world, const engine::Vec2& mark, const engine::Vec2& centre,
                                   float height, bool machine) {
    std::vector<engine::Vec2> columns = {mark};
    const engine::Vec2 in = centre - mark;
    // On a screen 1000 pixels high, a mark less than 120 from the centre gets three more columns,
    // 35%, 70% and 100% of the way in.
    if (glm::length(in) < 0.12f * height) {
        for (float f : {0.35f, 0.7f, 1.0f}) columns.push_back(mark + in * f);
    }
    for (const engine::Vec2& top : columns) {
        std::optional<Look> first, last;
        // Screen y grows upward, so subtracting dy goes down. At a height of 1000 this tries up to
        // 80 rays, from 4 to 399 pixels below the mark.
        for (float dy = 4; dy < 0.4f * height; dy += 5) {
            const auto seen = look_at(world, {top.x, top.y - dy});
            // The kind has to match, so a soldier's mark above a tank does not yield the tank.
            if (seen && seen->soldier && seen->machine == machine) {
                if (!first) first = seen;
                last = seen;
            } else if (first) {
                // The first gap ends the run, so a second body lower down is not averaged into
                // this one.
                break;
            }
        }
        if (first) {
            // The middle of what shows of him: his chest when he stands in the open.
            const engine::Vec3 point = (first->point + last->point) * 0.5f;
            // Not null here: look_at() gives a result only when there is a main camera.
            engine::Camera* camera = engine::Camera::main(world);
            const engine::Vec3 s = camera->world_to_screen_point(point);
            Sighting seen{point, (first->distance + last->distance) * 0.5f, {s.x, s.y}};
            // World height between the top and bottom hits: 1.8 and 0.6 give 1.2, and a man behind
            // a low wall gives less.
            seen.exposed = first->point.y - last->point.y;
            return seen;
        }
    }
    return std::nullopt;
}

}  // namespace

engine::GameObject* shown(engine::World& world, const std::string& path) {
    engine::GameObject* o = world.find_path(path);
    return o && o->active_in_hierarchy() ? o : nullptr;
}

// Returns the first thing on the kSeen layers within 300 units, so a wall hides whoever is behind
// it. Empty without a camera or a hit.
std::optional<Look> look_at(engine::World& world, const engine::Vec2& pixel) {
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return std::nullopt;
    const engine::Ray ray = camera->screen_point_to_ray(pixel);
    const auto hit = world.extension<engine::PhysicsWorld>().raycast(ray.origin, ray.direction, 300.0f,
                                                                     engine::LayerMask{kSeen});
    if (!hit) return std::nullopt;
    const bool enemy = hit->game_object && hit->game_object->layer() == kEnemyLayer && hit->game_object->tag() == "Enemy";
    const engine::Vec3 size = hit->collider ? hit->collider->bounds().extents() : engine::Vec3(0);
    // An enemy counts as a machine when its largest extent exceeds 1.5. Without a collider the
    // size is zero, so it stays a soldier.
    return Look{hit->point, hit->distance, enemy, enemy && std::max({size.x, size.y, size.z}) > 1.5f};
}

View see(engine::World& world) {
    View v;
    v.in_menu = world.find_path("Menu") != nullptr;
    engine::GameObject* hud = shown(world, "Canvas/HUD");
    engine::Camera* camera = engine::Camera::main(world);
    v.in_level = hud && camera && world.find_path("Game_Controller");
    // Everything below relies on the camera checked above; outside a level the other fields keep
    // their defaults.
    if (!v.in_level) return v;
    v.eye = camera->transform().position();
    v.forward = camera->transform().forward();
    v.screen = world.extension<engine::Screen>().size();
    const engine::Vec2 centre = v.screen * 0.5f;

    if (const std::string* t = label(world, "Canvas/HUD/Stats/Health/Value")) v.health = std::atoi(t->c_str());
    if (const std::string* t = label(world, "Canvas/HUD/Stats/Ammo")) {
        // "7 / 90" gives clip 7 and spare 90. A partial match may already have written the clip,
        // so both are reset to -1.
        if (std::sscanf(t->c_str(), "%d / %d", &v.clip, &v.spare) != 2) v.clip = v.spare = -1;
    }
    if (const std::string* t = label(world, "Canvas/HUD/Stats/Grenades/Value")) v.grenades = std::atoi(t->c_str());

    // The red marks are soldiers (supply crates are marked green).
    if (engine::GameObject* marks = shown(world, "Canvas/HUD/Indicators")) {
        const float edge = 50;
        for (size_t i = 0; i < marks->child_count(); ++i) {
            engine::GameObject& m = marks->child(i);
            const auto* image = m.get_component<engine::Image>();
            if (!m.active_in_hierarchy() || !image || image->color.r < image->color.g) continue;
            const engine::Vec2 at = engine::screen_rect(m).center();
            // A mark within 50 pixels of the border is kept as a direction but not searched for a
            // body: on a 1920-wide screen, x = 1890 is past 1870.
            const bool at_edge = at.x < edge || at.y < edge || at.x > v.screen.x - edge || at.y > v.screen.y - edge;
            v.marks.push_back({at, !at_edge});
        }
    }
    // The machines' rings sit on a canvas itself (whichever came first): red, a ring in view, a dot
    // at the edge.
    for (const auto& root : world.roots()) {
        if (!root->active_in_hierarchy() || !root->get_component<engine::Canvas>()) continue;
        for (size_t i = 0; i < root->child_count(); ++i) {
            engine::GameObject& m = root->child(i);
            const auto* image = m.get_component<engine::Image>();
            if (!m.active_in_hierarchy() || !image || image->color.r < 0.8f || image->color.g > 0.5f) continue;
            const bool ring = image->sprite.path == "builtin/ring";
            // Other red images on a canvas are not marks.
            if (!ring && image->sprite.path != "builtin/circle") continue;
            v.marks.push_back({engine::screen_rect(m).center(), ring, true});
        }
    }
    for (const Mark& m : v.marks) {
        if (!m.in_view) continue;
        if (auto s = body_under(world, m.at, centre, v.screen.y, m.vehicle)) {
            s->vehicle = m.vehicle;
            (m.vehicle ? v.vehicles : v.soldiers).push_back(*s);
        }
    }
    const auto nearest = [](const Sighting& a, const Sighting& b) { return a.distance < b.distance; };
    std::sort(v.soldiers.begin(), v.soldiers.end(), nearest);
    std::sort(v.vehicles.begin(), v.vehicles.end(), nearest);
    v.aiming = shown(world, "Canvas/HUD/Controls/Aim/On") != nullptr;
    const auto middle = look_at(world, centre);
    // Tested apart from the marks, so an enemy under the crosshair counts even when no mark led to
    // him.
    v.under_crosshair = middle && middle->soldier && !middle->machine;
    v.machine_under_crosshair = middle && middle->machine;
    return v;
}

std::vector<Seen> see_pickups(engine::World& world, float range) {
    std::vector<Seen> seen;
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return seen;
    const engine::Vec3 eye = camera->transform().position();
    const std::string weapons = "meshes/weapons/";
    const engine::Color white{1, 1, 1, 1};
    world.visit_active([&](engine::GameObject& o) {
        if (o.layer() != 0) return;  // the player's own weapon is drawn on its layer, not in the world
        const auto* r = o.get_component<engine::MeshRenderer>();
        if (!r || !r->enabled()) return;
        const std::string& mesh = r->mesh.path;
        // Ammo boxes and crates in plain white are passed over as scenery; only tinted ones are
        // pickups.
        const bool tinted = r->color != white;
        Seen s;
        if (mesh == "meshes/props/ammo_box.json" && tinted) {
            s.kind = Seen::Ammo;
        } else if (mesh == "meshes/props/crate.json" && tinted) {
            s.kind = Seen::Grenade;
        } else if (mesh.compare(0, weapons.size(), weapons) == 0) {
            s.kind = Seen::Weapon;
            // "meshes/weapons/rifle.json" has 25 characters; less 15 in front and 5 behind,
            // "rifle" is left.
            s.model = mesh.substr(weapons.size(), mesh.size() - weapons.size() - 5);  // less ".json"
        } else {
            return;
        }
        s.point = o.transform().position();
        // Aims a little above the item's origin, so the ground it lies on is less likely to block
        // the ray.
        const engine::Vec3 to = s.point + engine::Vec3(0, 0.25f, 0) - eye;
        const float distance = glm::length(to);
        // The lower limit also keeps the division by distance below away from zero.
        if (distance > range || distance < 0.1f) return;
        const engine::Vec3 vp = camera->world_to_viewport_point(s.point);
        // A point behind the camera can still project into the 0 to 1 range, hence the test on z.
        if (vp.z <= 0 || vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return;
        const auto hit = world.extension<engine::PhysicsWorld>().raycast(eye, to / distance, distance,
                                                                         engine::LayerMask{kSeen});
        // The 0.6 of slack allows for hits on or near the item: at distance 10 a hit at 9.5
        // passes, one at 9 hides it.
        if (hit && hit->distance < distance - 0.6f) return;  // something stands in front of it
        seen.push_back(s);
    });
    return seen;
}

engine::Vec2 look_drag(const engine::World& world, engine::Vec2 degrees, float gain) {
    constexpr float kMaxStep = 40;
    auto sensitivity = [&](const char* key) {
        // The floor of 0.05 keeps a stored zero from dividing by zero; without prefs 0.5 is used.
        return std::max(world.has_prefs() ? world.prefs().get_float(key, 0.5f) : 0.5f, 0.05f);
    };
    // At sensitivity 0.5 and gain 1, 10 degrees become a drag of 20, while 30 would be 60 and is
    // cut to 40, leaving the rest for later frames.
    return {std::clamp(degrees.x * gain / sensitivity("X_Val"), -kMaxStep, kMaxStep),
            std::clamp(degrees.y * gain / sensitivity("Y_Val"), -kMaxStep, kMaxStep)};
}

}  // namespace app::bot
