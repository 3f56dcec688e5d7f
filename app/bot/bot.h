#pragma once
// A player program: it plays the real game from its first screen through the
// same inputs a person has (the move stick, drags on the look area, taps on the
// on-screen buttons), seeing only what a person sees (eyes.h). In the menu it
// taps its way into the next level, buying in the armory on the way; in a level
// it walks the map toward the marks, aims at the soldiers it sees and fires,
// reloads, throws grenades at groups, heals when hurt, picks up what lies about,
// and takes the launcher to a tank or a helicopter; at a level's end it notes the
// result, goes home and comes back in for the next level or another try.
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/automation/runner.h"
#include "app/bot/eyes.h"

namespace engine {
class World;
}

namespace app::bot {

struct LevelResult {
    int index = 0;
    bool won = false;
    int tries = 0;         // tries it took (the winning one included)
    double seconds = 0;    // game time of the try that ended it
    int health = 0;        // per cent left at its end
    int shots = 0;         // rounds spent, from the ammunition read-out
    int on_target = 0;     // of them, fired with a soldier under the crosshair
    int cash = -1;         // the balance the end panel shows (-1 when it could not be read)
};

struct Options {
    int first_level = 0;  // the index it starts from (a store where the levels before it are open)
    int last_level = 9;   // and the last it plays
    int tries = 5;       // per level before the campaign is given up
    double try_seconds = 300;  // a try that lasts longer is left through the pause panel and counted lost
    std::FILE* report = stdout;
};

class Player {
  public:
    Player(engine::World& world, ScriptDriver driver, Options options);

    // Before each frame: look, decide, act. `now` is the app's clock, `dt` the frame's time.
    void tick(double now, float dt);
    bool finished() const { return finished_; }
    // 0 when every level it was asked to play was won.
    int exit_code() const;
    const std::vector<LevelResult>& results() const { return results_; }

  private:
    // Hands.
    // False when the control is not there or takes no tap now.
    bool tap(const std::string& path);
    void press_fire(bool down);
    void move(engine::Vec2 offset);  // stick offset in pixels, y forward
    void turn(engine::Vec2 drag);    // look drag in pixels this frame
    void release_all();

    void menu(const View& v);
    // In the armory: one tap toward the next thing on its list it can pay for; false when done.
    bool shop();
    void level(const View& v, float dt);
    void fight(const View& v, const Sighting& target, float dt);
    // The launcher against a machine; false when there is no rocket to fire at it.
    bool rocket(const View& v, const Sighting& machine);
    void switch_weapon();
    // What is in the hands, as the read-out showed it since the last switch: a launcher holds one round.
    bool launcher_in_hands() const { return now_ - switched_at_ > 1.2 && hands_clip_ == 1; }
    bool gun_in_hands() const { return now_ - switched_at_ > 1.2 && hands_clip_ > 1; }
    // Remembers the pickups in the picture and forgets those it walked over.
    void note_pickups(const View& v);
    // Walks to a remembered pickup worth the way now; false when there is none.
    bool fetch(const View& v);
    void seek(const View& v, float dt);
    bool ended(const View& v);
    // A try ends in two steps: its figures as the end panel appears, then its report with the
    // panel's balance once the reward is in (the panel shows it a frame after it appears).
    void finish_try(bool won, const View& v);
    void report_try(const std::string& panel);
    // Turning the view toward a world point; returns the angle left, in degrees.
    float face(const View& v, const engine::Vec3& point, float gain);
    // Walking toward a world point along the navigation mesh, the view free.
    void walk_to(const View& v, const engine::Vec3& goal);

    engine::World& world_;
    ScriptDriver driver_;
    Options options_;
    double now_ = 0, last_tap_ = -10;
    bool finished_ = false;

    // Hands' state.
    bool stick_down_ = false, look_down_ = false, firing_ = false;
    engine::Vec2 look_at_{0, 0};
    double look_began_ = -10;

    // The level being played.
    int level_ = 0;  // the index the bot goes for next (from Options::first_level)
    int tries_ = 0;
    bool playing_ = false;
    double try_start_ = 0;
    int shots_ = 0, on_target_ = 0, last_clip_ = -1;
    double aim_at_ = -10;
    double reload_at_ = -10, grenade_at_ = -10, medkit_at_ = -10, strafe_at_ = 0;
    float strafe_ = 1;
    engine::Vec3 last_place_{0, 0, 0};
    double stuck_check_ = 0, unstick_until_ = -1;
    std::optional<engine::Vec3> goal_;
    double goal_at_ = -10;
    double seen_at_ = -10;
    double ended_at_ = -1;
    std::optional<LevelResult> ending_;  // the try just ended, not yet reported
    double trace_at_ = -10;
    // What it carries and holds, learnt from the picture and the read-out.
    bool launcher_ = false;       // a launcher picked up (or equipped in the armory)
    bool rockets_out_ = false;    // the launcher showed "0 / 0"
    double switched_at_ = -10;    // the last tap on the switch button
    int hands_clip_ = -1;         // the most rounds the clip showed since then
    double machine_at_ = -10;     // when a machine was last in view
    engine::Vec3 machine_last_{0, 0, 0}, machine_velocity_{0, 0, 0};  // where it was aimed at, how it moves
    double machine_seen_at_ = -10;
    std::vector<Seen> known_;     // pickups seen this try and not yet walked over
    double pickups_at_ = -10;
    std::optional<Seen> fetching_;  // the pickup it walks to, since when, and the nearest it got
    double fetch_since_ = 0, fetch_last_ = -10;
    float fetch_best_ = 0;
    bool first_switch_done_ = false;
    bool rifle_ = false, rifle_dry_ = false;  // a rifle carried; and it showed "0 / 0"
    double try_begun_ = 0;
    float turn_side_ = 1;
    double turn_until_ = -1;
    float side_angle_ = 0;  // round a sniper's tower: the side it watches him from
    double side_at_ = -10;
    size_t first_run_step_ = 0;
    size_t shop_step_ = 0;
    int shop_taps_ = 0;
    double menu_since_ = -1;  // when the menu came up  // the armory's first-run steps tapped so far
    // Its own dice, so the game's seeded randomness plays out as without it.
    std::minstd_rand dice_{17};
    std::vector<LevelResult> results_;
};

}  // namespace app::bot
