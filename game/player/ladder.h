#pragma once
// A ladder's trigger volume: while the player stands inside it, tells the
// player controller the ladder's direction and the point on its axis at the
// player's height, so pushing forward climbs.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class Ladder : public engine::Component {
  public:
    bool test = false;  // a "Player" object is inside
    engine::Quat myrotation{1, 0, 0, 0};
    engine::Vec3 direction{0, 0, 0};  // bottom to top, unit length
    engine::Ref<engine::GameObject> ladderTop;
    engine::Ref<engine::GameObject> ladderBottom;
    engine::Vec3 wantedLadderposition{0, 0, 0};
    float ControllerY = 0;
    float lengthDiagonal = 0;
    engine::Vec3 delta{0, 0, 0};
    float lengthB = 0;
    float wantedZ = 0;
    float wantedX = 0;

    void start() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Ladder>& t);

  private:
    bool ends_set() const;
    mutable bool reported_ = false;
};
