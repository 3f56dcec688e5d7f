#include "app/bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"

namespace app::bot {

namespace {

// Finger ids of the bot's two thumbs, apart from the platform's and the automation's.
constexpr int64_t kStickFinger = 910001;
constexpr int64_t kLookFinger = 910002;
// A person's pace between taps on the menus.
constexpr double kTapPause = 0.6;
constexpr float kRun = 60;  // stick pixels: well forward runs

// A new player's first visit to the armory, following the tutorial's lit controls: buy and equip
// the SMG, equip the pistol, buy a grenade, buy and equip the first medical kit.
const char* const kFirstRun[] = {
    "Canvas/Weapons_Panel/Tabs/Primary_Weapon",         "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
    "Canvas/Weapons_Panel/Message/Box/OK",              "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
    "Canvas/Weapons_Panel/Armory/Panels/Panel_1/Item_8", "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
    "Canvas/Weapons_Panel/Message/Box/OK",              "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
    "Canvas/Weapons_Panel/Armory/Panels/Panel_6/Item_31", "Canvas/Weapons_Panel/Armory/Info/Buy_Count",
    "Canvas/Weapons_Panel/Message/Box/OK",              "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
    "Canvas/Weapons_Panel/Message/Box/OK",              "Canvas/Weapons_Panel/Armory/Info/Buy_Equip",
};

engine::Vec3 flat(const engine::Vec3& v) {
    return {v.x, 0, v.z};
}

// Signed yaw from `from` to `to` in degrees, positive to the right (a drag to the right).
float yaw_between(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 f = glm::normalize(flat(from)), t = glm::normalize(flat(to));
    return glm::degrees(std::atan2(f.z * t.x - f.x * t.z, glm::dot(f, t)));
}

std::string text_of(engine::World& world, const std::string& path) {
    engine::GameObject* o = shown(world, path);
    const auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "";
}

}  // namespace

Player::Player(engine::World& world, ScriptDriver driver, Options options)
    : world_(world), driver_(std::move(driver)), options_(options), level_(options.first_level) {}

int Player::exit_code() const {
    int won = 0;
    for (const LevelResult& r : results_) won += r.won;
    return won == options_.last_level - options_.first_level + 1 ? 0 : 1;
}

void Player::tap(const std::string& path) {
    if (now_ - last_tap_ < 0.05) return;
    if (std::getenv("SHOOTER_BOT_TAPS")) std::fprintf(stderr, "bot: tap %s\n", path.c_str());
    try {
        driver_.ui(path, UiAction::Tap);
    } catch (const std::exception& e) {
        // Not there any more (the panel moved on under the finger): the next look decides again.
        if (std::getenv("SHOOTER_BOT_TAPS")) std::fprintf(stderr, "bot: %s\n", e.what());
    }
    last_tap_ = now_;
}

void Player::press_fire(bool down) {
    if (down == firing_) return;
    try {
        driver_.ui("Canvas/HUD/Controls/Fire", down ? UiAction::Press : UiAction::Release);
        firing_ = down;
    } catch (const std::exception&) {
        firing_ = false;
    }
}

void Player::move(engine::Vec2 offset) {
    engine::Input& input = engine::Input::of(world_);
    const engine::Vec2 rest = driver_.stick_center();
    if (glm::length(offset) < 3) {
        if (stick_down_) input.inject_touch(kStickFinger, engine::TouchPhase::Ended, rest);
        stick_down_ = false;
        return;
    }
    if (!stick_down_) {
        // The thumb lands at rest; the push follows on the next frame.
        input.inject_touch(kStickFinger, engine::TouchPhase::Began, rest);
        stick_down_ = true;
        return;
    }
    input.inject_touch(kStickFinger, engine::TouchPhase::Moved, rest + offset);
}

void Player::turn(engine::Vec2 drag) {
    engine::Input& input = engine::Input::of(world_);
    const engine::Vec2 home = driver_.look_point();
    const engine::Vec2 size = world_.extension<engine::Screen>().size();
    const engine::Vec2 next = look_at_ + drag;
    const bool off_area = next.x < size.x * 0.55f || next.x > size.x * 0.97f || next.y < size.y * 0.05f ||
                          next.y > size.y * 0.95f;
    if (!look_down_ || off_area) {
        // A new drag from the middle of the look area; its first frame turns nothing.
        if (look_down_) input.inject_touch(kLookFinger, engine::TouchPhase::Ended, look_at_);
        input.inject_touch(kLookFinger, engine::TouchPhase::Began, home);
        look_at_ = home;
        look_down_ = true;
        return;
    }
    if (glm::length(drag) < 1e-3f) return;
    look_at_ = next;
    input.inject_touch(kLookFinger, engine::TouchPhase::Moved, look_at_);
}

void Player::release_all() {
    engine::Input& input = engine::Input::of(world_);
    if (stick_down_) input.inject_touch(kStickFinger, engine::TouchPhase::Ended, driver_.stick_center());
    if (look_down_) input.inject_touch(kLookFinger, engine::TouchPhase::Ended, look_at_);
    stick_down_ = look_down_ = false;
    press_fire(false);
}

float Player::face(const View& v, const engine::Vec3& point, float gain) {
    const engine::Vec3 want = point - v.eye;
    if (glm::length(flat(want)) < 0.1f) return 0;
    const float yaw = yaw_between(v.forward, want);
    const float pitch = glm::degrees(std::asin(std::clamp(glm::normalize(want).y, -1.0f, 1.0f))) -
                        glm::degrees(std::asin(std::clamp(v.forward.y, -1.0f, 1.0f)));
    // The look turns sensitivity degrees per dragged pixel; the view eases after it, so a part
    // of the angle each frame is enough and does not overshoot.
    const float sx = world_.prefs().get_float("X_Val", 0.5f), sy = world_.prefs().get_float("Y_Val", 0.5f);
    const float max_step = 40;
    turn({std::clamp(yaw * gain / std::max(sx, 0.05f), -max_step, max_step),
          std::clamp(pitch * gain / std::max(sy, 0.05f), -max_step, max_step)});
    return std::hypot(yaw, pitch);
}

void Player::walk_to(const View& v, const engine::Vec3& goal) {
    engine::NavWorld& nav = world_.extension<engine::NavWorld>();
    const engine::Vec3 feet = v.eye - engine::Vec3(0, 1.6f, 0);
    engine::Vec3 next = goal;
    engine::NavPath path;
    if (nav.find_path(feet, goal, path) && path.corners.size() >= 2) {
        next = path.corners[1];
        // Corners closer than a step are passed already.
        for (size_t i = 1; i + 1 < path.corners.size() && glm::length(flat(next - feet)) < 0.6f; ++i)
            next = path.corners[i + 1];
    }
    const engine::Vec3 d = flat(next - feet);
    if (glm::length(d) < 0.3f) {
        move({0, 0});
        return;
    }
    const engine::Vec3 fwd = glm::normalize(flat(v.forward));
    const engine::Vec3 right(fwd.z, 0, -fwd.x);
    const engine::Vec3 dir = glm::normalize(d);
    move(engine::Vec2(glm::dot(dir, right), glm::dot(dir, fwd)) * kRun);
}

void Player::tick(double now, float dt) {
    now_ = now;
    if (finished_) return;
    const View v = see(world_);
    // A full-screen advertisement covers everything: close it when it lets itself be closed.
    if (engine::GameObject* close = shown(world_, "Service_Sandbox/Fullscreen/Card/Close")) {
        release_all();
        if (now_ - last_tap_ > kTapPause) tap(close->path());
        return;
    }
    if (v.in_level) {
        menu_since_ = -1;
        level(v, dt);
    } else if (v.in_menu) {
        release_all();
        // A moment for the screen to come up, as a person waits for it, before the first tap.
        if (menu_since_ < 0) menu_since_ = now_;
        if (now_ - menu_since_ > 0.5) menu(v);
    }
}

void Player::menu(const View&) {
    if (now_ - last_tap_ < kTapPause) return;
    if (level_ > options_.last_level) {
        finished_ = true;
        return;
    }
    const std::string n = std::to_string(level_ + 1);
    if (shown(world_, "Canvas/Level_Panel/Loading_Screen")) return;
    if (shown(world_, "Canvas/Weapons_Panel")) {
        // The first time through, the tutorial's steps; then into the level.
        while (first_run_step_ < std::size(kFirstRun) && !shown(world_, kFirstRun[first_run_step_])) {
            ++first_run_step_;  // a step this armory does not show (nothing lit there): on to the next
        }
        if (first_run_step_ < std::size(kFirstRun)) {
            tap(kFirstRun[first_run_step_++]);
        } else {
            tap("Canvas/Weapons_Panel/Start");
        }
    } else if (shown(world_, "Canvas/Level_Panel/Level_Screen/Description")) {
        tap("Canvas/Level_Panel/Level_Screen/Description/Armory");
    } else if (shown(world_, "Canvas/Level_Panel")) {
        tap("Canvas/Level_Panel/Level_Screen/Level_" + n);
    } else if (shown(world_, "Canvas/Mission_Panel")) {
        tap(level_ < 5 ? "Canvas/Mission_Panel/Mission_1" : "Canvas/Mission_Panel/Mission_2");
    } else if (shown(world_, "Canvas/Main_Panel")) {
        tap("Canvas/Main_Panel/Play");
    }
}

void Player::finish_try(bool won, const View& v, const std::string& panel) {
    LevelResult r;
    r.index = level_;
    r.won = won;
    r.tries = tries_;
    r.seconds = world_.time().time - try_start_;
    r.health = std::max(v.health, 0);
    r.shots = shots_;
    r.on_target = on_target_;
    r.cash = text_of(world_, panel + "/Box/Balance");
    std::fprintf(options_.report, "level %d: %s try %d, %.1f s, health %d%%, %d shots, %d on target, %s\n",
                 level_ + 1, won ? "won" : "lost", tries_, r.seconds, r.health, r.shots, r.on_target,
                 r.cash.c_str());
    std::fflush(options_.report);
    if (won || tries_ >= options_.tries) {
        results_.push_back(r);
        ++level_;
        tries_ = 0;
        if (!won) level_ = options_.last_level + 1;  // given up: the campaign ends here
    }
    playing_ = false;
}

bool Player::ended(const View& v) {
    const bool won = shown(world_, "Canvas/Level_Complete_Panel") != nullptr;
    const bool lost = shown(world_, "Canvas/Level_Failed_Panel") != nullptr;
    if (!won && !lost) return false;
    release_all();
    const std::string panel = won ? "Canvas/Level_Complete_Panel" : "Canvas/Level_Failed_Panel";
    if (playing_) {
        finish_try(won, v, panel);
        ended_at_ = now_;
    }
    // A moment for the figures, as a person reads them; then on.
    if (now_ - ended_at_ < 1.5 || now_ - last_tap_ < kTapPause) return true;
    if (level_ > options_.last_level) {
        finished_ = true;
    } else if (won) {
        tap(panel + "/Box/Next");
    } else {
        tap(panel + "/Box/Restart");
    }
    return true;
}

void Player::level(const View& v, float dt) {
    if (ended(v)) return;
    if (shown(world_, "Canvas/Loading_Screen")) return;
    if (!playing_) {
        playing_ = true;
        ++tries_;
        try_start_ = world_.time().time;
        shots_ = on_target_ = 0;
        last_clip_ = -1;
        goal_.reset();
        last_place_ = v.eye;
        stuck_check_ = now_;
    }
    if (shown(world_, "Canvas/Paused_Panel")) {
        // Only the bot's own way out of a try that went on too long pauses; leave for the menu.
        tap("Canvas/Paused_Panel/Box/Home");
        return;
    }
    if (world_.time().time - try_start_ > options_.try_seconds) {
        // Too long: leave the try through the pause panel and count it lost.
        release_all();
        finish_try(false, v, "Canvas/Paused_Panel");
        tap("Canvas/HUD/Controls/Pause");
        return;
    }
    // Rounds spent since the last look.
    if (v.clip >= 0 && last_clip_ >= 0 && v.clip < last_clip_) {
        shots_ += last_clip_ - v.clip;
        if (v.under_crosshair) on_target_ += last_clip_ - v.clip;
    }
    last_clip_ = v.clip;

    if (v.health >= 0 && v.health <= 40 && now_ - medkit_at_ > 3 && shown(world_, "Canvas/HUD/Controls/Medkit")) {
        tap("Canvas/HUD/Controls/Medkit");
        medkit_at_ = now_;
    }
    if (v.clip == 0 && v.spare > 0 && now_ - reload_at_ > 2) {
        press_fire(false);
        tap("Canvas/HUD/Controls/Reload");
        reload_at_ = now_;
    } else if (v.clip == 0 && v.spare == 0 && now_ - switch_at_ > 3) {
        press_fire(false);
        tap("Canvas/HUD/Controls/Switch");
        switch_at_ = now_;
    }

    if (!v.soldiers.empty()) {
        seen_at_ = now_;
        fight(v, v.soldiers.front(), dt);
    } else {
        press_fire(false);
        seek(v, dt);
    }
}

void Player::fight(const View& v, const Sighting& target, float) {
    const float off = face(v, target.point, 0.3f);
    // Fire while he is under the crosshair, or nearly so at range where the spread covers it.
    press_fire(v.under_crosshair || off < 1.2f);
    // A group close together and not too near: a grenade among them.
    if (v.grenades > 0 && v.soldiers.size() >= 2 && now_ - grenade_at_ > 5 && target.distance > 8 &&
        target.distance < 22 && glm::distance(v.soldiers[0].point, v.soldiers[1].point) < 6 &&
        shown(world_, "Canvas/HUD/Controls/Grenade")) {
        tap("Canvas/HUD/Controls/Grenade");
        grenade_at_ = now_;
    }
    // Side-steps, changing side now and then, so his bullets find less; closer when far, back when near.
    if (now_ > strafe_at_) {
        strafe_ = -strafe_;
        strafe_at_ = now_ + 0.8 + std::uniform_real_distribution<double>(0, 1.2)(dice_);
    }
    // Hurt and facing several: give ground while firing, so they come out one by one.
    const bool give_ground = v.health >= 0 && v.health < 50 && v.soldiers.size() >= 2;
    const float ahead = give_ground ? -1.0f : target.distance > 28 ? 0.8f : target.distance < 7 ? -0.6f : 0.0f;
    move(engine::Vec2(strafe_ * (give_ground ? 0.4f : 0.8f), ahead) * kRun);
}

void Player::seek(const View& v, float) {
    // Walking into something for a while: a step aside and a jump.
    if (now_ - stuck_check_ > 1.5) {
        const bool stuck = stick_down_ && glm::length(flat(v.eye - last_place_)) < 0.4f;
        last_place_ = v.eye;
        stuck_check_ = now_;
        if (stuck) {
            unstick_until_ = now_ + 0.8;
            strafe_ = -strafe_;
            engine::Input::of(world_).inject_button("Jump", true);
        }
    }
    if (now_ < unstick_until_) {
        move(engine::Vec2(strafe_, -0.3f) * kRun);
        return;
    }
    engine::Input::of(world_).inject_button("Jump", false);
    const engine::Vec2 centre = v.screen * 0.5f;
    const Mark* best = nullptr;
    for (const Mark& m : v.marks) {
        if (!best || (m.in_view && !best->in_view) ||
            (m.in_view == best->in_view && glm::distance(m.at, centre) < glm::distance(best->at, centre)))
            best = &m;
    }
    if (!best) {
        // Nobody marked (a wave on its way): look round slowly where he stands.
        move({0, 0});
        turn({1.5f, 0});
        return;
    }
    if (!best->in_view) {
        // Off screen: turn toward the side its mark is held at, and keep still.
        const float side = best->at.x < centre.x ? -1.0f : 1.0f;
        turn({side * 6.0f, best->at.y > centre.y ? 0.5f : -0.5f});
        move({0, 0});
        return;
    }
    // Up high and hidden (a sniper crouched behind a tower's rails): not under him, where the
    // platform hides him, but at a distance where he shows when he stands up to fire; wait there
    // with the view on him.
    const auto above = look_at(world_, {best->at.x, best->at.y - 10});
    if (above && above->point.y > v.eye.y + 1.5f) {
        const engine::Vec3 base(above->point.x, 0, above->point.z);
        const engine::Vec3 feet(v.eye.x, 0, v.eye.z);
        const float d = glm::length(feet - base);
        face(v, above->point - engine::Vec3(0, 0.3f, 0), 0.25f);
        if (d > 14 && d < 26) {
            move(engine::Vec2(strafe_ * 0.2f, 0) * kRun);
            return;
        }
        const engine::Vec3 away = d > 0.5f ? (feet - base) / d : engine::Vec3(1, 0, 0);
        const auto spot = world_.extension<engine::NavWorld>().sample_position(base + away * 20.0f, 6.0f);
        if (spot) walk_to(v, spot->position);
        return;
    }
    // In view but hidden: go toward where the mark stands, along the mesh, a new path now and then.
    if (!goal_ || now_ - goal_at_ > 1.5) {
        const auto seen = look_at(world_, {best->at.x, best->at.y - 10});
        engine::Vec3 toward = v.forward;
        float reach = 25;
        if (seen) {
            toward = seen->point - v.eye;
            reach = std::min(seen->distance + 6, 40.0f);
        }
        const engine::Vec3 p = v.eye + glm::normalize(flat(toward)) * reach;
        const auto on_mesh = world_.extension<engine::NavWorld>().sample_position({p.x, 0, p.z}, 8.0f);
        goal_ = on_mesh ? on_mesh->position : engine::Vec3(p.x, 0, p.z);
        goal_at_ = now_;
    }
    // Keep the mark ahead while walking.
    turn({std::clamp((best->at.x - centre.x) * 0.05f, -6.0f, 6.0f), std::clamp((best->at.y - centre.y) * 0.03f, -3.0f, 3.0f)});
    walk_to(v, *goal_);
}

}  // namespace app::bot
