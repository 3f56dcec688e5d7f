#pragma once
// The rocket launcher ("RPG-80", "MRO-A Launcher"): a weapon on the shared
// frame whose rounds are the saved "RPG_Count" (both launchers share it), read
// at every use and written down by one as each rocket leaves. A rocket sits
// visibly in the tube while one is left; each shot kicks the camera and
// launches the flying rocket from `projectilePos` toward what the crosshair is on. Empty, it plays the empty
// click and stays carried.
#include "engine/content/asset.h"
#include "engine/core/template.h"
#include "game/player/weapons/generic_shooter.h"

class RPG : public genericShooter {
  public:
    engine::Ref<engine::GameObject> rocket;         // the rocket shown in the tube
    engine::Asset<engine::Template> projectile;     // the flying rocket
    engine::Ref<engine::GameObject> projectilePos;  // where it leaves

    static constexpr int32_t kDefaultCount = 2;

    void awake() override;
    void start() override;
    void update() override;
    void onstart() override;

    static void reflect(engine::TypeBuilder<RPG>& t);

  protected:
    bool counted_rounds() const override { return true; }
    void shoot() override;
    void after_shot() override;
    bool ready_to_fire() const override;
    engine::Routine reload_routine(float length) override;

  private:
    int32_t saved() const;
    void show_rocket(bool shown);
    engine::Quat aimed(const engine::Transform& launch) const;
};
