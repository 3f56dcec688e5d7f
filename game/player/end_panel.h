#pragma once
// What an end panel tells the player about the level just played: the cash it
// earned, the new balance, the enemies killed and the time taken. On each end
// panel (it starts when the panel shows); it reads the mission controller and
// the saved "Cash" every frame while shown, because the reward is paid just
// after the panel appears.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/text.h"

class End_Panel : public engine::Component {
  public:
    engine::Ref<engine::Text> Cash_Earned;
    engine::Ref<engine::Text> Balance;
    engine::Ref<engine::Text> Kills;
    engine::Ref<engine::Text> Time_Taken;

    void on_enable() override;
    void update() override;

    // "m:ss".
    static std::string clock_text(double seconds);

    static void reflect(engine::TypeBuilder<End_Panel>& t);

  private:
    double time_taken_ = 0;  // the level's game time when the panel showed
};
