#include "app/bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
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

// What it saves its cash for, in this order, each bought once it can pay for it (nothing later
// in the list before it): a rifle that hits harder and truer than the SMG, the heaviest armour,
// the biggest medical kit, rockets up to the store's five for the helicopter, grenades.
struct Buy {
    const char* tab;
    const char* item;   // under the armory's panels
    const char* name;   // the title the info box shows for it
    int count;          // for a counted item, how many to hold; 0: a weapon or kit, bought and equipped
};
const Buy kShopping[] = {
    {"Primary_Weapon", "Panel_0/Item_1", "AK-74", 0},
    {"Armor", "Panel_4/Item_26", "AR-3 (50% - Bullet Damage)", 0},
    {"Medikit", "Panel_5/Item_29", "MD-3 (75% Health Recovery)", 0},
    {"Special", "Panel_6/Item_32", "ROCKET", 5},
    {"Special", "Panel_6/Item_31", "MK-2 Grenade", 5},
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

bool Player::tap(const std::string& path) {
    if (now_ - last_tap_ < 0.05) return false;
    if (std::getenv("SHOOTER_BOT_TAPS")) std::fprintf(stderr, "bot: tap %s\n", path.c_str());
    last_tap_ = now_;
    try {
        driver_.ui(path, UiAction::Tap);
        return true;
    } catch (const std::exception& e) {
        // Not there any more (the panel moved on under the finger), or not taking taps now: the
        // next look decides again.
        if (std::getenv("SHOOTER_BOT_TAPS")) std::fprintf(stderr, "bot: %s\n", e.what());
        return false;
    }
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
    // A thumb lifts now and then, as a person's does: a touch the screen let go of (a panel that
    // came and went under it) must not hold the view still for good.
    if (!look_down_ || off_area || now_ - look_began_ > 1.0) {
        // A new drag from the middle of the look area; its first frame turns nothing.
        if (look_down_) input.inject_touch(kLookFinger, engine::TouchPhase::Ended, look_at_);
        input.inject_touch(kLookFinger, engine::TouchPhase::Began, home);
        look_at_ = home;
        look_down_ = true;
        look_began_ = now_;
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
    turn(look_drag(world_, {yaw, pitch}, gain));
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
        } else if (!shop()) {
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

bool Player::shop() {
    const std::string armory = "Canvas/Weapons_Panel/";
    const std::string info = armory + "Armory/Info/";
    if (shown(world_, armory + "Message/Box/OK")) {
        tap(armory + "Message/Box/OK");
        return true;
    }
    while (shop_step_ < std::size(kShopping)) {
        const Buy& b = kShopping[shop_step_];
        // A step that will not come right after a few taps (a control that is not there): the next.
        if (shop_taps_ > 8) {
            ++shop_step_;
            shop_taps_ = 0;
            continue;
        }
        const std::string item = armory + "Armory/Panels/" + b.item;
        // A control that takes no tap (the first visit's tutorial holds all but its own): no more
        // shopping this visit.
        if (!shown(world_, item)) {
            if (!tap(armory + "Tabs/" + b.tab)) shop_step_ = std::size(kShopping);
            ++shop_taps_;
            return true;
        }
        if (text_of(world_, info + "Title") != b.name) {
            if (!tap(item)) shop_step_ = std::size(kShopping);
            ++shop_taps_;
            return true;
        }
        const std::string status = text_of(world_, info + "Status");
        const int cash = std::atoi(text_of(world_, info + "Cash").c_str());
        int price = -1;
        std::sscanf(status.c_str(), "Price : %d", &price);
        bool done = false, buy = false;
        std::string button = info + "Buy_Equip";
        if (b.count == 0) {
            done = status == "Status : Equipped";
            buy = status == "Status : Available" || (price >= 0 && price <= cash);
        } else {
            // "RPG Count : 3"; the buy button goes once the store's cap is reached.
            const std::string held = text_of(world_, info + "Count");
            const size_t colon = held.rfind(':');
            const int have = colon == std::string::npos ? 0 : std::atoi(held.c_str() + colon + 1);
            button = info + "Buy_Count";
            done = have >= b.count || !shown(world_, button);
            buy = price >= 0 && price <= cash;
        }
        if (done) {
            ++shop_step_;
            shop_taps_ = 0;
            continue;
        }
        if (!buy || !shown(world_, button)) {
            shop_step_ = std::size(kShopping);  // saving up for it: nothing after it either
            return false;
        }
        tap(button);
        ++shop_taps_;
        return true;
    }
    return false;
}

void Player::finish_try(bool won, const View& v) {
    LevelResult r;
    r.index = level_;
    r.won = won;
    r.tries = tries_;
    r.seconds = world_.time().time - try_start_;
    r.health = std::max(v.health, 0);
    r.shots = shots_;
    r.on_target = on_target_;
    ending_ = r;
    playing_ = false;
}

void Player::report_try(const std::string& panel) {
    if (!ending_) return;
    LevelResult r = *ending_;
    ending_.reset();
    // The panel reads "BALANCE   1400": the figure is what follows the last space.
    const std::string balance = text_of(world_, panel + "/Box/Balance");
    const size_t figure = balance.find_last_of(' ');
    if (figure != std::string::npos && figure + 1 < balance.size()) r.cash = std::atoi(balance.c_str() + figure + 1);
    std::fprintf(options_.report, "level %d: %s try %d, %.1f s, health %d%%, %d shots, %d on target, cash %d\n",
                 r.index + 1, r.won ? "won" : "lost", r.tries, r.seconds, r.health, r.shots, r.on_target, r.cash);
    std::fflush(options_.report);
    if (r.won || r.tries >= options_.tries) {
        results_.push_back(r);
        ++level_;
        tries_ = 0;
        if (!r.won) level_ = options_.last_level + 1;  // given up: the campaign ends here
    }
}

bool Player::ended(const View& v) {
    const bool won = shown(world_, "Canvas/Level_Complete_Panel") != nullptr;
    const bool lost = shown(world_, "Canvas/Level_Failed_Panel") != nullptr;
    if (!won && !lost) return false;
    release_all();
    const std::string panel = won ? "Canvas/Level_Complete_Panel" : "Canvas/Level_Failed_Panel";
    if (playing_) {
        finish_try(won, v);
        ended_at_ = now_;
    }
    // A moment for the figures, as a person reads them; then on.
    if (now_ - ended_at_ < 1.5 || now_ - last_tap_ < kTapPause) return true;
    report_try(panel);
    if (level_ > options_.last_level) {
        finished_ = true;
    } else if (won) {
        // Home, and in again through the armory: the cash buys what it saves for.
        tap(panel + "/Box/Home");
    } else {
        // Home too: the armour and the kit went with the try, and the armory has them again.
        tap(panel + "/Box/Home");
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
        launcher_ = rockets_out_ = false;
        switched_at_ = machine_at_ = pickups_at_ = -10;
        hands_clip_ = -1;
        known_.clear();
        fetching_.reset();
        first_switch_done_ = rifle_ = rifle_dry_ = false;
        shop_step_ = 0;
        shop_taps_ = 0;
        try_begun_ = now_;
    }
    if (shown(world_, "Canvas/Paused_Panel")) {
        // Only the bot's own way out of a try that went on too long pauses; leave for the menu.
        tap("Canvas/Paused_Panel/Box/Home");
        return;
    }
    if (world_.time().time - try_start_ > options_.try_seconds) {
        // Too long: leave the try through the pause panel and count it lost.
        release_all();
        finish_try(false, v);
        report_try("Canvas/Paused_Panel");
        tap("Canvas/HUD/Controls/Pause");
        return;
    }
    // Rounds spent since the last look (not the read-out changing over to another weapon).
    if (now_ - switched_at_ < 1.2) last_clip_ = -1;
    if (v.clip >= 0 && last_clip_ >= 0 && v.clip < last_clip_) {
        shots_ += last_clip_ - v.clip;
        if (v.under_crosshair) on_target_ += last_clip_ - v.clip;
    }
    last_clip_ = v.clip;

    // What the hands hold, from the read-out once a switch has settled.
    if (now_ - switched_at_ > 1.0 && v.clip > hands_clip_) hands_clip_ = v.clip;
    if (launcher_in_hands()) {
        launcher_ = true;
        if (v.clip == 0 && v.spare == 0 && now_ - reload_at_ > 3) rockets_out_ = true;
    }
    note_pickups(v);
    // A rifle (a clip of more than a dozen) beats the sidearm: at the start the next weapon may be
    // one, and once one showed rounds to spare it is switched back to, unless someone is upon it.
    if (gun_in_hands() && hands_clip_ > 12) rifle_dry_ = v.clip == 0 && v.spare == 0;
    if (gun_in_hands() && hands_clip_ > 12 && v.spare > 0) rifle_ = true;
    const bool sidearm = gun_in_hands() && hands_clip_ <= 12;
    const bool pressed = !v.soldiers.empty() && v.soldiers.front().distance < 8;
    if (sidearm && ((!first_switch_done_ && now_ - try_begun_ > 0.5) || (rifle_ && !rifle_dry_)) && !pressed &&
        now_ - switched_at_ > 2.3) {
        first_switch_done_ = true;
        switch_weapon();
    }

    if (v.health >= 0 && v.health <= 40 && now_ - medkit_at_ > 3 && shown(world_, "Canvas/HUD/Controls/Medkit")) {
        tap("Canvas/HUD/Controls/Medkit");
        medkit_at_ = now_;
    }
    if (v.clip == 0 && v.spare > 0 && now_ - reload_at_ > 2) {
        press_fire(false);
        tap("Canvas/HUD/Controls/Reload");
        reload_at_ = now_;
    } else if (v.clip == 0 && v.spare == 0 && now_ - switched_at_ > 3) {
        press_fire(false);
        switch_weapon();
    }

    if (std::getenv("SHOOTER_BOT_TRACE") && world_.time().time - trace_at_ >= 1) {
        trace_at_ = world_.time().time;
        int in_view = 0;
        for (const Mark& m : v.marks) in_view += m.in_view;
        std::fprintf(stderr,
                     "bot: t %.0f (%.0f) at (%.1f %.1f %.1f) health %d ammo %d/%d hands %d%s%s marks %zu (%d in view) "
                     "seen %zu machines %zu pickups %zu%s%s\n",
                     trace_at_ - try_start_, trace_at_, v.eye.x, v.eye.y, v.eye.z, v.health, v.clip, v.spare, hands_clip_,
                     launcher_ ? " launcher" : "", v.aiming ? " aiming" : "", v.marks.size(), in_view,
                     v.soldiers.size(), v.vehicles.size(), known_.size(),
                     v.soldiers.empty() ? "" : (" nearest " + std::to_string(v.soldiers[0].distance) + " shows " +
                                                std::to_string(v.soldiers[0].exposed)).c_str(),
                     v.vehicles.empty() ? "" : (" machine " + std::to_string(v.vehicles[0].distance)).c_str());
        if (in_view == 0) {
            std::fprintf(stderr, "bot:   facing (%.2f %.2f %.2f)", v.forward.x, v.forward.y, v.forward.z);
            for (const Mark& m : v.marks) std::fprintf(stderr, " mark %.0f,%.0f%s", m.at.x, m.at.y, m.vehicle ? " machine" : "");
            std::fprintf(stderr, "\n");
        }
    }
    // A machine in view and a rocket for it: the launcher, unless a soldier is at arm's length.
    // Within a rocket's reach: a tank close enough not to drive out of the way, a helicopter (it is
    // led) closer than 60 m. Further off it is walked toward, the rifle at whoever shows.
    const bool soldier_close = !v.soldiers.empty() && v.soldiers.front().distance < 10;
    const auto in_reach = [&](const Sighting& m) { return m.distance < (m.point.y > v.eye.y + 4 ? 60.0f : 30.0f); };
    if (!v.vehicles.empty() && in_reach(v.vehicles.front())) machine_at_ = now_;
    if (!v.vehicles.empty() && launcher_ && !rockets_out_ && !soldier_close && in_reach(v.vehicles.front()) &&
        rocket(v, v.vehicles.front()))
        return;
    // No machine within reach: the gun back in the hands.
    if (launcher_in_hands() && now_ - machine_at_ > 3 && now_ - switched_at_ > 2.3) switch_weapon();

    if (!v.soldiers.empty()) {
        seen_at_ = now_;
        fight(v, v.soldiers.front(), dt);
    } else {
        press_fire(false);
        if (v.aiming && now_ - aim_at_ > 0.5) {
            tap("Canvas/HUD/Controls/Aim");
            aim_at_ = now_;
        }
        if (!fetch(v)) seek(v, dt);
    }
}

void Player::switch_weapon() {
    tap("Canvas/HUD/Controls/Switch");
    switched_at_ = now_;
    hands_clip_ = -1;
    last_clip_ = -1;  // the next read-out is another weapon's: no shots counted across it
}

bool Player::rocket(const View& v, const Sighting& machine) {
    // Where the machine goes, from how its mark moved: a rocket takes a while to get there (it
    // gathers speed at about 100 m/s every second), so the aim leads a moving one.
    const double since = now_ - machine_seen_at_;
    if (since > 0.05 && since < 0.5) {
        const engine::Vec3 velocity = (machine.point - machine_last_) / static_cast<float>(since);
        if (glm::length(velocity) < 40) machine_velocity_ = glm::mix(machine_velocity_, velocity, 0.3f);
    } else if (since >= 0.5) {
        machine_velocity_ = engine::Vec3(0);
    }
    machine_last_ = machine.point;
    machine_seen_at_ = now_;
    const float flight = std::sqrt(2 * machine.distance / 100.0f) + 0.05f;
    const engine::Vec3 lead = machine_velocity_ * flight;
    const float off = face(v, machine.point + lead, 0.3f);
    if (!launcher_in_hands()) {
        // The switch goes round the carried weapons, one every two seconds, until the launcher is up.
        press_fire(false);
        if (now_ - switched_at_ > 2.3) switch_weapon();
        move(engine::Vec2(strafe_ * 0.6f, 0) * kRun);
        return true;
    }
    // Still, so the tube points where the view does; fire once the machine itself is under the
    // crosshair or nothing nearer than it is (not the corner of something in front of it; the sky
    // ahead of a helicopter that is led), a tank within 26 m, a helicopter within 60. Aimed but
    // blocked: a step aside.
    const auto ahead = look_at(world_, v.screen * 0.5f);
    const bool clear = v.machine_under_crosshair || !ahead || ahead->distance > machine.distance - 2;
    move(off < 2 && !clear ? engine::Vec2(strafe_ * 0.6f, 0) * kRun : engine::Vec2(0, 0));
    const bool flying = machine.point.y > v.eye.y + 4;
    const bool fire = v.clip >= 1 && off < 1.0f && clear && machine.distance < (flying ? 60 : 26);
    if (fire && !firing_ && std::getenv("SHOOTER_BOT_TRACE"))
        std::fprintf(stderr, "bot: rocket at a machine %.1f m off by %.2f degrees, lead %.1f m, at %.2f s\n",
                     machine.distance, off, glm::length(lead), world_.time().time);
    press_fire(fire);
    return true;
}

void Player::note_pickups(const View& v) {
    if (now_ - pickups_at_ < 0.4) return;
    pickups_at_ = now_;
    for (const Seen& s : see_pickups(world_, 40)) {
        const bool known = std::any_of(known_.begin(), known_.end(), [&](const Seen& k) {
            return k.kind == s.kind && glm::length(flat(k.point - s.point)) < 1.5f;
        });
        if (!known) known_.push_back(s);
    }
    // Walked over: taken.
    const engine::Vec3 feet = v.eye - engine::Vec3(0, 1.6f, 0);
    std::erase_if(known_, [&](const Seen& k) {
        if (glm::length(flat(k.point - feet)) > 1.0f) return false;
        if (k.kind == Seen::Weapon && k.model == "launcher") launcher_ = true;
        if (k.kind == Seen::Ammo) rifle_dry_ = false;
        return true;
    });
}

bool Player::fetch(const View& v) {
    const engine::Vec3 feet = v.eye - engine::Vec3(0, 1.6f, 0);
    const Seen* best = nullptr;
    float best_d = 1e9f;
    for (const Seen& k : known_) {
        const float d = glm::length(flat(k.point - feet));
        // On the ground it walks on and a way there: not one on a container's roof.
        if (std::abs(k.point.y - feet.y) > 1.2f) continue;
        // Worth the way: a launcher it lacks, ammunition when the spare runs low (or close by), a
        // grenade close by.
        const bool worth = k.kind == Seen::Weapon  ? k.model == "launcher" && !launcher_
                           : k.kind == Seen::Ammo ? (v.spare >= 0 && v.spare < 90 && d < 35) || d < 12
                                                   : d < 12;
        if (worth && d < best_d) {
            best = &k;
            best_d = d;
        }
    }
    if (!best) return false;
    // Not nearer after a while of walking to it (no way round to it): forgotten. The while counts
    // from when it last took up the walk (a fight in between is not walking to it).
    if (!fetching_ || glm::length(fetching_->point - best->point) > 0.1f || best_d < fetch_best_ - 0.5f ||
        now_ - fetch_last_ > 0.5) {
        fetching_ = *best;
        fetch_best_ = best_d;
        fetch_since_ = now_;
    } else if (now_ - fetch_since_ > 6) {
        const engine::Vec3 gone = best->point;
        std::erase_if(known_, [&](const Seen& k) { return glm::length(k.point - gone) < 0.1f; });
        fetching_.reset();
        return false;
    }
    fetch_last_ = now_;
    face(v, best->point + engine::Vec3(0, 0.3f, 0), 0.2f);
    walk_to(v, best->point);
    return true;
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
    // Only his head over the sandbags: closer, where the shots come down on him; far: closer too.
    // A walk, not a run: a runner cannot fire.
    const bool covered = target.exposed < 0.9f;
    const float ahead = give_ground                             ? -1.0f
                        : (covered && target.distance > 6) || target.distance > 28 ? 0.45f
                        : target.distance < 7                   ? -0.6f
                                                                : 0.0f;
    move(engine::Vec2(strafe_ * (give_ground ? 0.4f : 0.8f), ahead) * kRun);
    // At range the sights: a tighter spread.
    const bool want_aim = target.distance > 14 && !give_ground;
    if (want_aim != v.aiming && now_ - aim_at_ > 0.6) {
        tap("Canvas/HUD/Controls/Aim");
        aim_at_ = now_;
    }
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
        if (m.vehicle && (!launcher_ || rockets_out_)) continue;  // no rocket: a tank is not walked up to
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
        // Off screen: turn toward the side its mark is held at, keeping to that side a while (two
        // marks on both edges must not hold it between them), the view level; and keep still.
        if (now_ > turn_until_) {
            turn_side_ = best->at.x < centre.x ? -1.0f : 1.0f;
            turn_until_ = now_ + 1.5;
        }
        const float pitch = glm::degrees(std::asin(std::clamp(v.forward.y, -1.0f, 1.0f)));
        turn({turn_side_ * 6.0f, std::clamp(-pitch * 0.5f, -3.0f, 3.0f)});
        move({0, 0});
        return;
    }
    // Up high and hidden (a sniper crouched behind a tower's rails): not under him, where the
    // platform hides him, but at a distance where he shows when he stands up to fire; wait there
    // with the view on him, and try another side when he does not show. Up high means his mark
    // well above the horizon: a soldier behind a roof has his mark low, however tall the roof.
    const auto above = look_at(world_, {best->at.x, best->at.y - 10});
    const float elevation = glm::degrees(std::asin(std::clamp(
        engine::Camera::main(world_)->screen_point_to_ray(best->at).direction.y, -1.0f, 1.0f)));
    if (above && above->point.y > v.eye.y + 1.5f && elevation > 6) {
        const engine::Vec3 base(above->point.x, 0, above->point.z);
        const engine::Vec3 feet(v.eye.x, 0, v.eye.z);
        const float d = glm::length(feet - base);
        face(v, above->point - engine::Vec3(0, 0.3f, 0), 0.25f);
        if (d > 14 && d < 26 && now_ - seen_at_ < 8) {
            move(engine::Vec2(strafe_ * 0.2f, 0) * kRun);
            return;
        }
        if (now_ - seen_at_ >= 8 && now_ - side_at_ > 8) {
            side_angle_ += 70;
            side_at_ = now_;
        }
        engine::Vec3 away = d > 0.5f ? (feet - base) / d : engine::Vec3(1, 0, 0);
        away = glm::angleAxis(glm::radians(side_angle_), engine::Vec3(0, 1, 0)) * away;
        const auto spot = world_.extension<engine::NavWorld>().sample_position(base + away * 20.0f, 6.0f);
        if (spot) walk_to(v, spot->position);
        return;
    }
    // In view but hidden: go toward where the mark stands, along the mesh, well past what hides
    // him (so the way goes round it), a new path now and then; longer between when nothing showed
    // for a while, so a way round is walked to its end.
    const bool long_unseen = now_ - seen_at_ > 10;
    if (!goal_ || now_ - goal_at_ > (long_unseen ? 4.0 : 1.5)) {
        const auto seen = look_at(world_, {best->at.x, best->at.y - 10});
        engine::Vec3 toward = v.forward;
        float reach = 25;
        if (seen) {
            toward = seen->point - v.eye;
            reach = std::min(seen->distance + (long_unseen ? 20.0f : 10.0f), 45.0f);
        }
        const engine::Vec3 p = v.eye + glm::normalize(flat(toward)) * reach;
        const auto on_mesh = world_.extension<engine::NavWorld>().sample_position({p.x, 0, p.z}, 6.0f);
        goal_ = on_mesh ? on_mesh->position : engine::Vec3(p.x, 0, p.z);
        goal_at_ = now_;
    }
    // Keep the mark ahead while walking.
    turn({std::clamp((best->at.x - centre.x) * 0.05f, -6.0f, 6.0f), std::clamp((best->at.y - centre.y) * 0.03f, -3.0f, 3.0f)});
    walk_to(v, *goal_);
}

}  // namespace app::bot
