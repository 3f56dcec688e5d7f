#pragma once
// The damage-direction marks: for each hit the player takes from somewhere
// (reported in Hit_Reports), a red mark at the screen edge on the side the hit
// came from (the top is straight ahead, the bottom behind), turned to point
// that way, fading out over `Show_Time` seconds of real time (it stays readable
// on the end panels, which stop the game clock). The marks are a pool of
// images set in content; the oldest is reused when all are showing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"

class Damage_Marks : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Image>> Marks;
    float Show_Time = 1.5f;  // seconds until a mark has faded
    float Inset = 0.14f;     // distance of a mark from the screen edge, in screen heights
    float Alpha = 0.9f;      // a fresh mark's opacity

    void start() override;
    void update() override;

    // Shows a mark for a hit from `from` (a world point); also what the reports lead to.
    void Show(const engine::Vec3& from);
    // The mark's angle for a hit from `from`: degrees clockwise from straight ahead, -180..180.
    static float bearing(const engine::Transform& body, const engine::Vec3& from);

    static void reflect(engine::TypeBuilder<Damage_Marks>& t);

  private:
    struct Live {
        double shown_at = -1;  // real time; below 0: free
        float bearing = 0;
    };
    std::vector<Live> live_;
};
