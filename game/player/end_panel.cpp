/*
 * Fills the panel's labels from the saved cash, the HUD and the mission controller. The level time
 * is taken once in on_enable, which then runs update so the labels are right as soon as the panel
 * shows; later updates pick up cash paid after that.
 */
#include "game/player/end_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/prefs/prefs.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/ui_controller.h"

void End_Panel::reflect(engine::TypeBuilder<End_Panel>& t) {
    t.field("Cash_Earned", &End_Panel::Cash_Earned)
        .field("Balance", &End_Panel::Balance)
        .field("Kills", &End_Panel::Kills)
        .field("Time_Taken", &End_Panel::Time_Taken);
}

std::string End_Panel::clock_text(double seconds) {
    // Checked before the cast, which is undefined for NaN or infinity; those and negatives give
    // "0:00". 125.9 becomes 125 and prints "2:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", whole / 60, whole % 60);
    return buffer;
}

void End_Panel::on_enable() {
    // The panel stops the clock as it shows: this is the level's time.
    time_taken_ = time().time_since_level_load();
    update();
}

namespace {
void show(engine::Text* label, const std::string& text) {
    // Unset labels are skipped, and unchanged text is not assigned again.
    if (label && label->text != text) label->text = text;
}
}  // namespace

void End_Panel::update() {
    // The same default the reward is added to.
    const int32_t cash = prefs().get_int(keys::Cash, 1500);
    const UI_Controller* hud = UI_Controller::Instance.get();
    // A difference of balances: from 1500 to 2500 shows 1000. Without a HUD there is no starting
    // figure, so 0 is shown.
    const int32_t earned = hud ? cash - hud->Start_Cash : 0;
    show(Cash_Earned.get(), "CASH EARNED   +" + std::to_string(earned));
    show(Balance.get(), "BALANCE   " + std::to_string(cash));
    const Game_Controller* mission = Game_Controller::Instance.get();
    show(Kills.get(), "ENEMIES KILLED   " + std::to_string(mission ? mission->Total_EKilled : 0));
    show(Time_Taken.get(), "TIME   " + clock_text(time_taken_));
}
