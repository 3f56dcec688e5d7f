/*
 * Turns reported hit points into fading marks around the screen. Each update drains the reports,
 * gives each a slot in live_, then places, turns and fades the image of the same index in Marks.
 * The slots are sized in start, and until then Show drops its hits. A bearing is fixed when its
 * mark is shown, so turning the player afterwards doesn't move the mark.
 */
#include "game/player/damage_marks.h"

#include <cmath>

#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/hit_reports.h"
#include "game/player/playercontroller.h"

void Damage_Marks::reflect(engine::TypeBuilder<Damage_Marks>& t) {
    t.field("Marks", &Damage_Marks::Marks)
        .field("Show_Time", &Damage_Marks::Show_Time)
        .field("Inset", &Damage_Marks::Inset)
        .field("Alpha", &Damage_Marks::Alpha);
}

void Damage_Marks::start() {
    live_.assign(Marks.size(), Live{});
    for (const engine::Ref<engine::Image>& mark : Marks) {
        if (engine::Image* image = mark.get()) image->game_object().set_active(false);
    }
    // Hits from before the level ran belong to no one.
    Hit_Reports::of(world()).take();
}

float Damage_Marks::bearing(const engine::Transform& body, const engine::Vec3& from) {
    const engine::Vec3 local = body.inverse_transform_direction(from - body.position());
    // A hit from straight above or below has no heading and counts as ahead.
    if (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f) return 0;
    // With x first, 0 is ahead and angles grow to the right: local (1, 0, 0) gives 90, (0, 0, -1)
    // gives 180.
    return glm::degrees(std::atan2(local.x, local.z));
}

void Damage_Marks::Show(const engine::Vec3& from) {
    playercontroller* player = playercontroller::Instance.get();
    if (!player || live_.empty()) return;
    // A free mark, else the oldest.
    size_t slot = 0;
    // A free slot ends the search. On equal times the lower index stays, so when one frame brings
    // more hits than there are marks, the surplus replaces slot 0.
    for (size_t i = 0; i < live_.size(); ++i) {
        if (live_[i].shown_at < 0) {
            slot = i;
            break;
        }
        if (live_[i].shown_at < live_[slot].shown_at) slot = i;
    }
    live_[slot] = {time().unscaled_time, bearing(player->transform(), from)};
}

void Damage_Marks::update() {
    for (const engine::Vec3& from : Hit_Reports::of(world()).take()) Show(from);
    const engine::Vec2 screen = world().extension<engine::Screen>().size();
    const engine::Vec2 centre = screen * 0.5f;
    const float inset = Inset * screen.y;
    // On a 1280x720 screen the default inset is 100.8 pixels on both axes and the reach 539.2 by
    // 259.2, so a bearing of 90 lands at (1179.2, 360).
    const engine::Vec2 reach{std::max(centre.x - inset, 0.0f), std::max(centre.y - inset, 0.0f)};
    for (size_t i = 0; i < live_.size() && i < Marks.size(); ++i) {
        engine::Image* image = Marks[i].get();
        if (!image) continue;
        Live& mark = live_[i];
        const double age = mark.shown_at < 0 ? -1 : time().unscaled_time - mark.shown_at;
        const bool showing = age >= 0 && age < Show_Time;
        // Frees the slot for Show, so it has to come before the skip below.
        if (!showing) mark.shown_at = -1;
        engine::GameObject& object = image->game_object();
        if (object.active_self() != showing) object.set_active(showing);
        if (!showing) continue;
        // On the ellipse inside the screen's edges: straight ahead at the top, behind at the bottom.
        const float a = glm::radians(mark.bearing);
        if (auto* rect = object.get_component<engine::RectTransform>()) {
            rect->set_position({centre.x + std::sin(a) * reach.x, centre.y + std::cos(a) * reach.y});
        }
        object.transform().set_local_euler_angles({0, 0, -mark.bearing});
        // Fades linearly: with the defaults, 0.45 is left after 0.75 s.
        image->color.a = Alpha * static_cast<float>(1.0 - age / Show_Time);
    }
}
