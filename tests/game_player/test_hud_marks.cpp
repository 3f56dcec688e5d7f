// What the HUD tells the player beyond the controls: where a hit came from
// (the damage-direction marks) and how a level went (the end panel's figures).
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/hit_reports.h"
#include "game/mission/keys.h"
#include "game/player/damage_marks.h"
#include "game/player/end_panel.h"
#include "player_scene.h"

using engine::GameObject;
using engine::Vec3;
using test::PlayerScene;

namespace {

struct MarkScene : PlayerScene {
    Damage_Marks* marks = nullptr;

    MarkScene() {
        world.extension<engine::Screen>().set_size(1280, 720);
        ground();
        build();
        world.begin_batch();
        GameObject& canvas = world.create_object("Canvas");
        canvas.add_component<engine::Canvas>();
        GameObject& holder = object("Marks", Vec3(0), &canvas);
        marks = &holder.add_component<Damage_Marks>();
        for (int i = 0; i < 3; ++i) {
            GameObject& m = object("Mark", Vec3(0), &holder);
            m.add_component<engine::RectTransform>();
            marks->Marks.emplace_back(&m.add_component<engine::Image>());
        }
        world.end_batch();
        steps();
    }
    GameObject& mark(size_t i) { return marks->Marks[i]->game_object(); }
    engine::Vec2 at(size_t i) { return mark(i).get_component<engine::RectTransform>()->position(); }
};

TEST(DamageMarks, EachHitShowsAMarkOnTheSideItCameFromThatFadesOut) {
    MarkScene scene;
    // The player faces +Z: ahead is the top edge, behind the bottom, right the right edge.
    struct Case {
        Vec3 from;
        float bearing;
        engine::Vec2 where;  // roughly, on a 1280 x 720 screen
    } cases[] = {{{0, 1, 20}, 0, {640, 619}},    {{0, 1, -20}, 180, {640, 101}},
                 {{20, 1, 0}, 90, {1179, 360}},  {{-20, 1, 0}, -90, {101, 360}}};
    for (const Case& c : cases) {
        Hit_Reports::of(scene.world).report(c.from);
        scene.steps();
        ASSERT_TRUE(scene.mark(0).active_self()) << c.bearing;
        EXPECT_NEAR(Damage_Marks::bearing(scene.player->transform(), c.from), c.bearing, 0.01f);
        EXPECT_NEAR(scene.at(0).x, c.where.x, 1.5f) << c.bearing;
        EXPECT_NEAR(scene.at(0).y, c.where.y, 1.5f) << c.bearing;
        // Faded and gone after its time, on the real clock even with the game stopped.
        scene.world.set_time_scale(0);
        scene.steps(40);
        const float half = scene.marks->Marks[0]->color.a;
        EXPECT_GT(half, 0.2f);
        EXPECT_LT(half, 0.7f);
        scene.steps(40);
        EXPECT_FALSE(scene.mark(0).active_self()) << c.bearing;
        scene.world.set_time_scale(1);
    }
    // The body turned right by 90 degrees: a hit from +Z now comes from the left.
    scene.player->transform().set_rotation(engine::quat_from_euler({0, 90, 0}));
    EXPECT_NEAR(Damage_Marks::bearing(scene.player->transform(), {0, 1, 20}), -90, 0.01f);
}

TEST(DamageMarks, MoreHitsThanMarksReuseTheOldest) {
    MarkScene scene;
    for (int i = 0; i < 4; ++i) {
        Hit_Reports::of(scene.world).report({static_cast<float>(i * 10 - 15), 1, 10});
        scene.steps();
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(scene.mark(i).active_self());
    // The fourth hit took the first hit's mark: it points the fourth hit's way (to the right).
    EXPECT_GT(scene.at(0).x, 640);
}

TEST(EndPanel, ShowsTheCashEarnedTheBalanceTheKillsAndTheTimeOfTheLevel) {
    PlayerScene scene;
    scene.prefs.set_int(keys::Cash, 4000);
    scene.ground();
    scene.build();
    scene.world.begin_batch();
    GameObject& mission = scene.object("Mission");
    mission.set_active(false);
    Game_Controller& gc = mission.add_component<Game_Controller>();
    Game_Controller::Instance = &gc;
    GameObject& panel = scene.object("Panel");
    panel.set_active(false);
    End_Panel& end = panel.add_component<End_Panel>();
    engine::Text* lines[4];
    for (int i = 0; i < 4; ++i) lines[i] = &scene.object("Line", Vec3(0), &panel).add_component<engine::Text>();
    end.Cash_Earned = lines[0];
    end.Balance = lines[1];
    end.Kills = lines[2];
    end.Time_Taken = lines[3];
    scene.world.end_batch();
    scene.steps(3010);  // a minute of play
    gc.Total_EKilled = 3;
    // As the completion shows its panel: time stops, the panel appears, then the reward is paid.
    scene.world.set_time_scale(0);
    panel.set_active(true);
    scene.prefs.set_int(keys::Cash, 4000 + 3000);
    scene.steps(5);
    EXPECT_EQ(lines[0]->text, "CASH EARNED   +3000");
    EXPECT_EQ(lines[1]->text, "BALANCE   7000");
    EXPECT_EQ(lines[2]->text, "ENEMIES KILLED   3");
    EXPECT_EQ(lines[3]->text, "TIME   1:00");
    EXPECT_EQ(End_Panel::clock_text(0), "0:00");
    EXPECT_EQ(End_Panel::clock_text(59.9), "0:59");
    EXPECT_EQ(End_Panel::clock_text(3725), "62:05");
    EXPECT_EQ(End_Panel::clock_text(-1), "0:00");
}

}  // namespace
